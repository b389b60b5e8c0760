#include "PopupFixture.h"

#include "popups/AlertPopUp.h"
#include "popups/PopUp_Setting.h"
#include "popups/Popup_Alert.h"
#include "ui/HowToPlay.h"

namespace {

float ScaleOf(const PopUp& popUp) { return popUp.transform().localScale().x; }

} // namespace

using PopUpControllerTest = PopupFixture;

TEST_F(PopUpControllerTest, OpensOnlyWhenNothingIsOpenAndDropsTheRequestOtherwise)
{
    PopUp* pause = Manager()._pause;
    PopUp* setting = Manager()._setting;
    Manager().Open_Setting();
    EXPECT_EQ(Current(), setting);
    // Opening, open and closing: every request for another popup is dropped, not queued.
    Manager().Open_Pause();
    UntilSettled();
    Manager().Open_Pause();
    PopUpController::CloseCurrentPopUp();
    Frames(3);
    Manager().Open_Pause();
    EXPECT_EQ(Current(), setting);
    UntilSettled();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(pause->gameObject().activeSelf());

    Manager().Open_Pause();
    EXPECT_EQ(Current(), pause);
}

TEST_F(PopUpControllerTest, ACloseRequestDuringTheOpeningDoesNothing)
{
    PopUp* pause = Manager()._pause;
    Manager().Open_Pause();
    Frames(5);
    // Guards the premise: had the opening already ended, the close requests below would be valid
    // and the popup would rightly disappear.
    ASSERT_LT(ScaleOf(*pause), 1.0f);
    PopUpController::CloseCurrentPopUp();
    Manager()._pause->_callback_Close();
    UntilSettled();
    EXPECT_EQ(Current(), pause);
    EXPECT_FLOAT_EQ(ScaleOf(*pause), 1.0f);
    EXPECT_NEAR(VeilAlpha(), 0.7f, 1e-6f);
    for (UICollider* collider : pause->_collider_Array)
        EXPECT_TRUE(collider->enabled());
    // Once open, the same request closes it.
    PopUpController::CloseCurrentPopUp();
    UntilSettled();
    EXPECT_EQ(Current(), nullptr);
}

TEST_F(PopUpControllerTest, TheVeilIsFullAtHalfTheOpeningAndHoldsForHalfTheClosing)
{
    PopUp* pause = Manager()._pause;
    Manager().Open_Pause();
    // The first step only starts the real-time clock; each later step shows the time before it.
    Frames(1);
    EXPECT_FLOAT_EQ(VeilAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf(*pause), PopUpController::_directScaleMinRatio);
    // Step 7 shows the time of 5 steps, since step 1 starts the clock and step 2 shows zero. The
    // fade lasts 0.15 s, or 9 frames, so the veil has 5/9 of 0.7, about 0.39.
    Frames(6); // 0.1 s into the opening
    EXPECT_NEAR(VeilAlpha(), 0.7f * 5 / 9, 0.01f);
    Frames(4); // 0.15 s and a frame
    EXPECT_NEAR(VeilAlpha(), 0.7f, 1e-4f);
    EXPECT_LT(ScaleOf(*pause), 0.5f); // still growing, slowly at first
    UntilSettled();
    EXPECT_FLOAT_EQ(VeilAlpha(), 0.7f);

    PopUpController::CloseCurrentPopUp();
    Frames(11); // up to 0.15 s of the closing
    EXPECT_NEAR(VeilAlpha(), 0.7f, 1e-4f);
    EXPECT_LT(ScaleOf(*pause), 1.0f);
    // Step 15 of the closing shows 13/60 s, which is 4 frames into the 9-frame fade that begins at
    // 0.15 s; that leaves about 5/9 of 0.7, or 0.39, between the two bounds.
    Frames(4);
    EXPECT_LT(VeilAlpha(), 0.5f);
    EXPECT_GT(VeilAlpha(), 0.2f);
    UntilSettled();
    EXPECT_FLOAT_EQ(VeilAlpha(), 0.0f);
    EXPECT_FALSE(VeilShown());
    EXPECT_EQ(_closes, 1);
}

TEST_F(PopUpControllerTest, AnimationsRunOnRealTimeWhileTheGameIsPaused)
{
    Manager().Open_Pause();
    Frames(1);
    // With the time scale at zero, an animation driven by game time would stand still for good.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // 0.3 s of real time and one frame to start the clock.
    Frames(19);
    EXPECT_TRUE(PopUpController::_thread_Director.Done());
    EXPECT_FLOAT_EQ(ScaleOf(*Manager()._pause), 1.0f);
}

TEST_F(PopUpControllerTest, TwoAlertsRaisedInOneFrameShowOneAfterTheOther)
{
    auto* alert = static_cast<Popup_Alert*>(Manager()._alert);
    PopUpController::AddAlert(AlertPopUpType::Network_NotReachable, true);
    PopUpController::AddAlert(AlertPopUpType::Not_Connection_Network, true);
    PopUpController::AddAlert(AlertPopUpType::Network_NotReachable, true);
    Frames(2);
    ASSERT_EQ(Current(), alert);
    EXPECT_EQ(alert->_Type(), AlertPopUpType::Network_NotReachable);
    // One of the three is on screen and two wait, so the repeated Network_NotReachable is not
    // merged with the first.
    EXPECT_EQ(PopUpController::AlertStackList->size(), 2u);
    UntilSettled();
    Frames(10);
    EXPECT_EQ(alert->_Type(), AlertPopUpType::Network_NotReachable);

    Tap("btn_Retry");
    // The second waits for the whole 0.3 s close animation of the first.
    int frames = 0;
    while (alert->_Type() == AlertPopUpType::Network_NotReachable && frames < 120) {
        // The count is read before each frame, so the close callback and the switch to the next
        // alert must both happen in the frame that ends the loop.
        EXPECT_EQ(_closes, 0);
        Frames(1);
        ++frames;
    }
    EXPECT_GE(frames, 18);
    EXPECT_EQ(_closes, 1);
    EXPECT_EQ(Current(), alert);
    EXPECT_EQ(alert->_Type(), AlertPopUpType::Not_Connection_Network);
    EXPECT_EQ(Object("label_Title").GetComponent<UILabel>()->text(), "Network Connection Failure");

    UntilSettled();
    Tap("btn_Close");
    UntilSettled();
    Frames(2);
    EXPECT_EQ(alert->_Type(), AlertPopUpType::Network_NotReachable);
    EXPECT_TRUE(PopUpController::AlertStackList->empty());
}

// With no store address the update alerts' button cannot lead to the update: they say how to
// get it (from this source checkout: git pull and ./run); with one they keep their comment.
TEST_F(PopUpControllerTest, WithoutAStoreAddressTheUpdateAlertsSayHowToUpdate)
{
    struct UpdateCase {
        AlertPopUpType type;
        const char* market;
        std::string comment;
    };
    const UpdateCase cases[] = {
        { AlertPopUpType::Force_Update, "", TextConfigs::Update_HowTo_Source() },
        { AlertPopUpType::Recommended_Update, "", TextConfigs::Update_HowTo_Source() },
        { AlertPopUpType::Recommended_Update, "https://store.example/tumbleshot",
            TextConfigs::Recommended_Update_Comment() },
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(AlertPopUpTypeName(c.type));
        FN::_Market_URL(c.market);
        static_cast<Popup_Alert*>(Manager()._alert)->SetString(c.type);
        EXPECT_EQ(Object("label_Comment").GetComponent<UILabel>()->text(), c.comment);
    }
    EXPECT_NE(TextConfigs::Update_HowTo_Source().find("git pull"), std::string::npos);
    EXPECT_NE(TextConfigs::Update_HowTo_Packaged().find("apt"), std::string::npos);
    FN::_Market_URL("");
}

TEST_F(PopUpControllerTest, TheAlertQueueIsBoundedAndAlwaysTakesAForceUpdate)
{
    using T = AlertPopUpType;
    constexpr std::size_t kLimit = PopUpController::kAlertQueueLimit;
    const auto types = [] {
        std::vector<T> queued;
        for (const AlertInfo& info : *PopUpController::AlertStackList)
            queued.push_back(info.Type);
        return queued;
    };
    // No frame runs in this test, so nothing leaves the queue and its content depends on AddAlert
    // alone.
    const auto burst = [](T first, T rest, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            PopUpController::AddAlert(i == 0 ? first : rest, true);
    };

    // A burst keeps the first alerts, in order, and drops the rest.
    burst(T::Failed_RankingScore, T::Network_NotReachable, 10 * kLimit);
    std::vector<T> expected(kLimit, T::Network_NotReachable);
    expected.front() = T::Failed_RankingScore;
    EXPECT_EQ(types(), expected);

    // A Force_Update at the full queue takes the place of the newest other alert, again and again.
    burst(T::Force_Update, T::Force_Update, 3);
    // The three updates replace the last, the second last and the third last alert in turn, as
    // each passes over the updates already queued; the alerts before them keep their places. The
    // index is unsigned, so the loop relies on a limit of at least three.
    for (std::size_t i = kLimit - 3; i < kLimit; ++i)
        expected[i] = T::Force_Update;
    EXPECT_EQ(types(), expected);

    // Once every queued alert is a Force_Update, nothing else gets in and the queue stays bounded.
    burst(T::Force_Update, T::Force_Update, 2 * kLimit);
    PopUpController::AddAlert(T::Expired_Ranking, false);
    EXPECT_EQ(types(), std::vector<T>(kLimit, T::Force_Update));
}

TEST_F(PopUpControllerTest, AnAlertRaisedWhileAPopupIsOpenWaitsAndThePauseIsLiftedBetween)
{
    Manager().Open_Pause();
    UntilSettled();
    PopUpController::AddAlert(AlertPopUpType::Expired_Ranking, false);
    Frames(30);
    EXPECT_EQ(Current(), Manager()._pause);

    Tap("_button_Resume");
    float scaleWhenAlertOpened = -1;
    // Stops at the frame in which the alert becomes current, so the recorded time scale belongs to
    // that frame and a pause left over from the first popup would show.
    for (int i = 0; i < 60 && Current() != Manager()._alert; ++i) {
        Frames(1);
        scaleWhenAlertOpened = Time::timeScale();
    }
    ASSERT_EQ(Current(), Manager()._alert);
    // The pause popup's close resumed the game; this alert asks for no pause.
    EXPECT_FLOAT_EQ(scaleWhenAlertOpened, 1.25f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.25f);
}

TEST_F(PopUpControllerTest, AfterAnyPopupClosesTheGameRunsAtTimeScale1_25)
{
    struct Case {
        const char* name;
        std::function<void()> open;
        const char* closeButton;
        bool pauses;
    };
    PopUpController_Imp& m = Manager();
    const Case cases[] = {
        { "pause", [&m] { m.Open_Pause(); }, "_button_Resume", true },
        { "setting", [&m] { m.Open_Setting(); }, "_button_Close", true },
        { "quit", [] { PopUpController::Open_Quit(); }, "_button_No", true },
        { "alert", [] { PopUpController::AddAlert(AlertPopUpType::Failed_RankingScore, true); }, "btn_Retry", true },
        { "revive", [] { PopUpController_Imp::Open_Revive(); }, "_closeBtn", false },
        { "how to play", [&m] { m.Open_HowToPlay(); }, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whoever paused the game, the end of a close resumes it.
        Time::timeScale(0.5f);
        c.open();
        // AddAlert only queues, and UntilSettled returns at once while no animation runs, so
        // frames are needed first to bring the alert up.
        Frames(2);
        UntilSettled();
        ASSERT_NE(Current(), nullptr);
        // 0.5 is neither the paused nor the resumed value: it proves that the revive popup leaves
        // the time scale alone, and that the later 1.25 is set by the close.
        EXPECT_FLOAT_EQ(Time::timeScale(), c.pauses ? 0.0f : 0.5f);
        EXPECT_EQ(TouchInputRecognizer::_IsPaused(), c.pauses);
        if (*c.closeButton) {
            Tap(c.closeButton);
        } else {
            for (int i = 0; i < 5; ++i)
                Tap("_button_ScreenTouch");
        }
        UntilSettled();
        EXPECT_EQ(Current(), nullptr);
        EXPECT_FLOAT_EQ(Time::timeScale(), 1.25f);
        EXPECT_FALSE(TouchInputRecognizer::_IsPaused());
    }
}

TEST_F(PopUpControllerTest, AScreenChangeHidesEverythingAtOnceAndResumes)
{
    Manager().Open_Setting();
    Frames(5);
    PopUpController::AddAlert(AlertPopUpType::Expired_Ranking, true);
    // Reset comes in mid-opening, and the checks run before another frame, so the cleanup cannot
    // be left to a frame step.
    PopUpController::Reset();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(Manager()._setting->gameObject().activeSelf());
    EXPECT_FALSE(VeilShown());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.25f);
    // The queue survives the reset and shows at once.
    Frames(2);
    EXPECT_EQ(Current(), Manager()._alert);
}

TEST_F(PopUpControllerTest, VeilsTakeTouchesSoNothingBelowIsPressed)
{
    int below = 0;
    GameObject& menu = _engine.SceneRoot().Find("UI Root")->CreateChild("menuButton");
    menu.AddComponent<UISprite>().SetDimensions(200, 200);
    menu.AddComponent<UICollider>(Vector2 { 200, 200 });
    menu.AddComponent<UIButton>().onClick.push_back([&below] { ++below; });
    menu.transform().localPosition({ 0, -800, 0 });
    // Proves that the button can be pressed at all; without it the unchanged count under the veil
    // would mean nothing.
    Tap("menuButton");
    EXPECT_EQ(below, 1);

    Manager().Open_Pause();
    UntilSettled();
    Tap("menuButton");
    EXPECT_EQ(below, 1);
}
