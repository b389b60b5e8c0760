/*
 * Tests the paged guide: its first-run opening, its tap handling, its return to the first phase
 * and the placing of its pictures. Taps are fed to the UI camera as a pointer going down and up,
 * and a frame then lets the guide react. While open, the guide changes the click threshold of the
 * camera it shares with other popups, so the tests also check that the usual value returns.
 * Picture tests read the initializer's lists directly.
 */
#include "PopupFixture.h"

#include "ui/HowToPlay.h"
#include "ui/HowToPlay_BreakEffect.h"
#include "ui/HowToPlay_Brick.h"
#include "ui/HowToPlay_Initializer.h"

namespace {

class HowToPlayTest : public PopupFixture {
public:
    HowToPlay& Guide() { return *Manager()._howToPlay; }
    std::string Counter() { return Object("_label_PhaseNumber").GetComponent<UILabel>()->text(); }
    int ShownPhase()
    {
        int shown = -1;
        for (int i = 0; i < Guide().PhaseCount(); ++i)
            if (Guide()._phase_Image_List[static_cast<std::size_t>(i)]->activeSelf()) {
                // Gives -1 when no phase is shown. A second visible phase is reported here, since
                // the return value could name only one of them.
                EXPECT_EQ(shown, -1) << "two phases shown";
                shown = i;
            }
        return shown;
    }
    // A sloppy tap: the finger travels `travel` pixels between down and up.
    void Swipe(float travel)
    {
        // Down and up are separate Process calls, so the camera sees a press that moves before it
        // is released. The finger starts at x 300 and ends at 300 + travel.
        const UICamera::Pointer down { 0, true, false, true, { 300, 900 } };
        _camera->Process({ &down, 1 });
        const UICamera::Pointer up { 0, false, true, false, { 300 + travel, 900 } };
        _camera->Process({ &up, 1 });
        Frames(1);
    }
    void ExpectUsualThreshold()
    {
        // Touch and mouse have separate thresholds, and both must be back.
        EXPECT_FLOAT_EQ(_camera->touchClickThreshold, PhasePopUp::kDefaultClickThreshold);
        EXPECT_FLOAT_EQ(_camera->mouseClickThreshold, PhasePopUp::kDefaultClickThreshold);
    }
};

} // namespace

TEST_F(HowToPlayTest, TheFirstRunGuideIsFullyOpenInItsFirstFrameOnAnOpaqueVeil)
{
    PopUpController_Imp::Open_HowToPlay_Immediately();
    // Opening only requests the guide; it becomes visible in the next frame, already at full
    // scale.
    EXPECT_FALSE(Guide().gameObject().activeSelf());
    Frames(1);
    EXPECT_EQ(Current(), &Guide());
    EXPECT_TRUE(PopUpController::_thread_Director.Done());
    EXPECT_FLOAT_EQ(Guide().transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(VeilAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(Counter(), "1 / 5");
    EXPECT_EQ(ShownPhase(), 0);
    EXPECT_EQ(Object("_label_Guide_1").GetComponent<UILabel>()->text(), "Swipe to shoot balls to break the bricks.");

    // Any tap advances, even one that travels far; the fifth closes the guide.
    for (int phase = 1; phase < 5; ++phase) {
        // The travel grows from 150 to 600 pixels. Such taps count only because the guide raises
        // the click threshold.
        Swipe(phase * 150.0f);
        EXPECT_EQ(ShownPhase(), phase);
        EXPECT_EQ(Counter(), std::to_string(phase + 1) + " / 5");
    }
    // Four taps have led to the fifth phase, but the tutorial is not cleared until the guide is
    // closed by one more.
    EXPECT_FALSE(UserData::_IsTutorialCleared());
    Swipe(40);
    UntilSettled();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_TRUE(UserData::_IsTutorialCleared());
    ExpectUsualThreshold();

    // The next popup gets the usual veil.
    Manager().Open_Pause();
    UntilSettled();
    // The opaque veil belongs to the first-run opening alone and must not stick to the controller.
    EXPECT_FLOAT_EQ(VeilAlpha(), 0.7f);
}

TEST_F(HowToPlayTest, TheClickThresholdComesBackHoweverTheGuideCloses)
{
    struct Case {
        const char* how;
        std::function<void(HowToPlayTest&)> close;
    };
    const Case cases[] = {
        { "last tap",
            [](HowToPlayTest& t) {
                for (int i = 0; i < 5; ++i)
                    t.Swipe(10);
            } },
        // The back key closes the current popup once the guide has been cleared.
        { "back key", [](HowToPlayTest&) { PopUpController::CloseCurrentPopUp(); } },
        { "screen change", [](HowToPlayTest&) { PopUpController::Reset(); } },
    };
    // Set before the loop, because the back key is one of the cases and depends on it.
    UserData::_IsTutorialCleared(true);
    // The rounds share one guide, so each must leave it rewound for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Manager().Open_HowToPlay();
        UntilSettled();
        ASSERT_EQ(Current(), &Guide());
        EXPECT_FLOAT_EQ(_camera->touchClickThreshold, PhasePopUp::kGuideClickThreshold);
        c.close(*this);
        UntilSettled();
        EXPECT_EQ(Current(), nullptr);
        ExpectUsualThreshold();
        // Rewound: it opens at its first phase again.
        EXPECT_EQ(ShownPhase(), 0);
        EXPECT_EQ(Counter(), "1 / 5");
    }

    // A swipe that starts on a button no longer counts as its click.
    int clicks = 0;
    Object("_button_Resume").GetComponent<UIButton>()->onClick.push_back([&clicks] { ++clicks; });
    Manager().Open_Pause();
    UntilSettled();
    const Vector3 at = Object("_button_Resume").transform().position();
    // The pointer needs screen coordinates while the button's position is in UI space. Without the
    // conversion the press could miss the button, and the count of zero would prove nothing.
    const Vector2 screen = _uiRoot->UIToScreen({ at.x, at.y });
    const UICamera::Pointer down { 0, true, false, true, screen };
    _camera->Process({ &down, 1 });
    // Moves 200 pixels sideways before release, further than the usual threshold allows.
    const UICamera::Pointer up { 0, false, true, false, { screen.x + 200, screen.y } };
    _camera->Process({ &up, 1 });
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(HowToPlayTest, PicturesArePlacedAndColouredOnceAtSetUp)
{
    HowToPlay_Initializer& init = *Guide()._initializer;
    // Three fingers trace the second half of the swipe from (0, -614.5) to (256, -171).
    ASSERT_EQ(init._transform_GuideFinger_List.size(), 3u);
    // The fingers stand at 1/2, 3/4 and the end of the swipe. For the first, x is 256 / 2 = 128
    // and y is -614.5 + 443.5 / 2 = -392.75.
    const Vector3 fingers[] = { { 128, -392.75f, 0 }, { 192, -281.875f, 0 }, { 256, -171, 0 } };
    for (std::size_t i = 0; i < 3; ++i) {
        const Vector3 p = init._transform_GuideFinger_List[i]->localPosition();
        EXPECT_NEAR(p.x, fingers[i].x, 1e-3f);
        EXPECT_NEAR(p.y, fingers[i].y, 1e-3f);
    }
    // The bottom-line picture runs from the Min colour (1) to the Max colour (8).
    const auto brickColor = [&init](int k) { return init._phase_4_brick_List[k - 1].front()->_texture_Model->color(); };
    EXPECT_EQ(brickColor(1), ColorConfigs::_Color_Brick_Min);
    EXPECT_EQ(brickColor(8), ColorConfigs::_Color_Brick_Max);
    // The list counts from 0, so entry 3 is the fourth brick and carries a 4.
    EXPECT_EQ(init._phase_4_brick_List[3].front()->_label_Number->text(), "4");

    // Opening the guide again does not spread the pieces further.
    std::vector<Vector3> spread;
    for (const HowToPlay_BreakEffect* piece : init._breakEffect_List)
        spread.push_back(piece->transform().localPosition());
    // With no pieces, the comparison at the end would pass without checking anything.
    ASSERT_FALSE(spread.empty());
    for (int round = 0; round < 2; ++round) {
        Manager().Open_HowToPlay();
        UntilSettled();
        PopUpController::CloseCurrentPopUp();
        UntilSettled();
    }
    for (std::size_t i = 0; i < spread.size(); ++i)
        EXPECT_EQ(init._breakEffect_List[i]->transform().localPosition(), spread[i]);
}

TEST_F(HowToPlayTest, BreakPiecesSpreadFromTheBreakCentre)
{
    // Fresh pieces at known offsets, spread by the set-up.
    HowToPlay_Initializer& init = *Guide()._initializer;
    struct Case {
        Vector3 at;
        Vector3 expected;
    };
    // Offsets are given from the break centre, so the cases still hold if its height changes.
    const float cy = HowToPlay_Initializer::kBreakCentreY;
    // The same offset moves a piece twice as far along y as along x: 50 along x adds 10, while 30
    // along y adds 12.
    const Case cases[] = {
        { { 50, cy, 0 }, { 60, cy, 0 } }, // 0.2 x 50 along x
        { { 0, cy + 30, 0 }, { 0, cy + 42, 0 } }, // 0.2 x 60 along y
        { { 0, cy, 0 }, { 0, cy, 0 } }, // at the centre: stays
    };
    GameObject& holder = Guide().gameObject().CreateChild("testPieces");
    // The guide's own pieces are taken out of the list first, or the extra Initialize_Image would
    // spread them a second time.
    std::vector<HowToPlay_BreakEffect*> saved = init._breakEffect_List;
    init._breakEffect_List.clear();
    for (const Case& c : cases) {
        GameObject& piece = holder.CreateChild("piece");
        // The position must be set before Initialize_Image, which moves a piece starting from
        // where it stands.
        piece.transform().localPosition(c.at);
        init._breakEffect_List.push_back(&piece.AddComponent<HowToPlay_BreakEffect>());
    }
    init.Initialize_Image();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 p = init._breakEffect_List[i]->transform().localPosition();
        EXPECT_NEAR(p.x, cases[i].expected.x, 1e-3f);
        EXPECT_NEAR(p.y, cases[i].expected.y, 1e-3f);
    }
    // Gives the guide its own pieces back in place of the test's.
    init._breakEffect_List = saved;
}
