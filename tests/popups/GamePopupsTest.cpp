/*
 * Drives the settings, backup, quit, revive and alert popups through the shared fixture: a test
 * opens a popup, steps frames until it settles, taps buttons by object name, then checks labels,
 * colours, stored user data and which popup is current. Addresses meant for the system browser go
 * to a small script that writes them to a file, which the tests wait for. User data, the palette
 * and the FN addresses are reached through static calls, so the order of set-up, opening and
 * checking matters within a test.
 */
#include "PopupFixture.h"

#include "online/FN.h"
#include "platform/ui/UIDrawList.h"
#include "popups/PopUp_Revive.h"
#include "popups/PopUp_Setting.h"
#include "popups/Popup_Alert.h"
#include "popups/Popup_Backup.h"
#include "rewards/ReviveController.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class GamePopupsTest : public PopupFixture {
public:
    // The cast is unchecked, so the manager's slot must really hold this popup type. The same goes
    // for Revive below.
    PopUp_Setting& Setting() { return static_cast<PopUp_Setting&>(*Manager()._setting); }
    PopUp_Revive& Revive() { return static_cast<PopUp_Revive&>(*Manager()._revive); }
    // The component pointer is used without a null check, so the name must belong to an object
    // that carries a UILabel.
    Color ColorOf(const std::string& name) { return Object(name).GetComponent<UILabel>()->color(); }
    std::string TextOf(const std::string& name) { return Object(name).GetComponent<UILabel>()->text(); }

    // Returns void because ASSERT_EQ needs that. A failed ASSERT ends this helper only, and the
    // calling test carries on.
    void OpenSetting()
    {
        Manager().Open_Setting();
        UntilSettled();
        ASSERT_EQ(Current(), &Setting());
    }

    // The system browser stands in as a script that writes the address it was given.
    std::filesystem::path FakeBrowser()
    {
        // The script writes to a .tmp file and then renames it, so the final name appears only
        // once the content is complete and WaitForFile cannot read half an address. printf '%s'
        // adds no newline, so the content compares equal to the address itself.
        const std::filesystem::path script = _folder.Path() / "browser.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (_folder.Path() / "opened").string()
                              << ".tmp\" && mv \"" << (_folder.Path() / "opened").string() << ".tmp\" \""
                              << (_folder.Path() / "opened").string() << "\"\n";
        // The script needs the execute permission to be started as a program.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        Device::SetURLOpener(script.string());
        return _folder.Path() / "opened";
    }

    // Polls for up to 500 x 10 ms, about 5 s. If the file never appears, the stream fails to open
    // and the result is an empty string, so the caller's comparison fails instead of hanging.
    static std::string WaitForFile(const std::filesystem::path& file)
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace

TEST_F(GamePopupsTest, SettingsShowTheChosenOptionGreenAndStoreEveryToggleAtOnce)
{
    // Both values are set before the popup opens, because the first checks read the colours it
    // shows on opening. Dark mode is not set here and is expected to be off already.
    UserData::_OnSound(false);
    UserData::_ShowContactPoint(true);
    OpenSetting();
    const Color green = ColorConfigs::_Color_TextStrongGreen;
    const Color black = ColorConfigs::_Color_TextBlack;
    EXPECT_EQ(ColorOf("_label_Sound_Off"), green);
    EXPECT_EQ(ColorOf("_label_Sound_On"), black);
    EXPECT_EQ(ColorOf("_label_ContactPoint_On"), green);
    EXPECT_EQ(ColorOf("DarkModeOffLabel"), green);
    EXPECT_EQ(TextOf("_label_Sound"), "SOUND : ");
    EXPECT_EQ(TextOf("DarkModeTitle"), "DarkMode : ");

    struct Case {
        const char* button;
        std::function<bool()> stored;
        bool expected;
        const char* greenLabel;
        const char* blackLabel;
    };
    // The order matters: each tap starts from the state the previous one left. Sound starts off
    // and goes on, then off; the contact point starts on and goes off, then on, so every tap
    // changes its stored value.
    const Case cases[] = {
        { "_button_Sound_On", [] { return UserData::_OnSound(); }, true, "_label_Sound_On", "_label_Sound_Off" },
        { "_button_Sound_Off", [] { return UserData::_OnSound(); }, false, "_label_Sound_Off", "_label_Sound_On" },
        { "_button_ContactPoint_Off", [] { return UserData::_ShowContactPoint(); }, false, "_label_ContactPoint_Off",
            "_label_ContactPoint_On" },
        { "_button_ContactPoint_On", [] { return UserData::_ShowContactPoint(); }, true, "_label_ContactPoint_On",
            "_label_ContactPoint_Off" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Tap(c.button);
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(ColorOf(c.greenLabel), green);
        EXPECT_EQ(ColorOf(c.blackLabel), black);
        // A toggle takes effect without closing the popup.
        EXPECT_EQ(Current(), &Setting());
    }
    // Written through: a fresh load of the store sees the last choices.
    UserData::Initialize();
    EXPECT_FALSE(UserData::_OnSound());
    EXPECT_TRUE(UserData::_ShowContactPoint());
}

// A plain ring looks the same at every angle: the backup spinner has a part that moves as it
// turns, so a player sees it turn.
TEST_F(GamePopupsTest, TheBackupSpinnerShowsItsTurn)
{
    UISprite& spinner = *static_cast<Popup_Backup&>(*Manager().Backup)._loadingObject;
    Manager().Backup->gameObject().SetActive(true);
    spinner.gameObject().SetActive(true);
    // Where the shapes of the spinner are drawn, at a turn of `degrees`.
    const auto centres = [&](float degrees) {
        // A shape centred on the pivot keeps its tx and ty at any angle, while one 10 units to the
        // side at 0 degrees lies 10 units above or below at 90. Rounding to whole units keeps tiny
        // float differences from normally counting as movement.
        spinner.gameObject().transform().localRotationZ(degrees);
        std::vector<std::pair<int, int>> found;
        for (const auto& item : _uiRoot->BuildDrawList().items())
            if (item.kind == UIDrawList::Item::Kind::Shape)
                found.emplace_back(
                    static_cast<int>(std::lround(item.matrix.tx)), static_cast<int>(std::lround(item.matrix.ty)));
        return found;
    };
    // Only the spinner's angle differs between the two lists, so a difference comes from its turn.
    EXPECT_NE(centres(0), centres(90));
}

TEST_F(GamePopupsTest, DarkModeRecoloursThePopupItselfAtOnce)
{
    OpenSetting();
    // References to the live sprites, so the later checks see the open popup change without
    // opening it again.
    UISprite& floor = *Setting()._texture_Floor;
    UISprite& buttonBase = *Object("_button_Close").Find("floor")->GetComponent<UISprite>();
    const Color lightFloor = floor.color();
    EXPECT_EQ(lightFloor, ColorConfigs::_Color_PopupBackGround);

    Tap("DarkModeOnBtn");
    EXPECT_TRUE(UserData::_OnDarkMode());
    EXPECT_EQ(floor.color(), ColorConfigs::_Color_PopupDarkMode);
    EXPECT_EQ(buttonBase.color(), ColorConfigs::_Color_ButtonBase);
    // The palette entry itself must switch. The line above alone would also pass if both the
    // sprite and the entry had kept the light colour.
    EXPECT_EQ(ColorConfigs::_Color_ButtonBase, ColorConfigs::_Color_DarkMode);
    EXPECT_EQ(ColorOf("DarkModeOnLabel"), ColorConfigs::_Color_TextStrongGreen);
    // Pressing the chosen option again repeats the same steps.
    Tap("DarkModeOnBtn");
    EXPECT_EQ(floor.color(), ColorConfigs::_Color_PopupDarkMode);

    Tap("DarkModeOffBtn");
    EXPECT_FALSE(UserData::_OnDarkMode());
    // lightFloor is a copy taken before the first tap, so this proves a full return to the
    // starting colour.
    EXPECT_EQ(floor.color(), lightFloor);
    EXPECT_EQ(ColorOf("DarkModeOffLabel"), ColorConfigs::_Color_TextStrongGreen);
}

TEST_F(GamePopupsTest, ClosingTheSettingsMarksTheContactPointChoiceAsMade)
{
    struct Case {
        const char* how;
        std::function<void(GamePopupsTest&)> close;
    };
    const Case cases[] = {
        { "close button", [](GamePopupsTest& t) { t.Tap("_button_Close"); } },
        { "back key", [](GamePopupsTest&) { PopUpController::CloseCurrentPopUp(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared in each round, or the second case would find the flag already set by the first.
        UserData::_ShowContactPoint_Selected(false);
        OpenSetting();
        c.close(*this);
        // Checked before UntilSettled: the flag has to be set when closing begins, not when the
        // animation ends.
        EXPECT_TRUE(UserData::_ShowContactPoint_Selected());
        UntilSettled();
        EXPECT_EQ(Current(), nullptr);
    }
}

TEST_F(GamePopupsTest, ThePolicyEntryOpensItsAddressOnlyWhenOneIsSet)
{
    const std::filesystem::path opened = FakeBrowser();
    // The fixture set the popup up without an address: no entry.
    OpenSetting();
    EXPECT_FALSE(Object("PolicyBtn").activeSelf());
    // The entry is hidden, so its handler is called directly to show that it too opens nothing
    // without an address.
    Setting().ButtonResponse_Policy();
    EXPECT_FALSE(std::filesystem::exists(opened));
    PopUpController::Reset();

    FN::_Policy_URL("https://example.com/policy");
    // The popup takes up the new address when it is initialized, so that has to run again after
    // the address is set. Its own close callback is handed back to keep the closing behaviour.
    Setting().Initialize(Setting()._callback_Close);
    OpenSetting();
    EXPECT_TRUE(Object("PolicyBtn").activeSelf());
    EXPECT_EQ(TextOf("PolicyTitle"), "Policy");
    Tap("PolicyBtn");
    EXPECT_EQ(Current(), &Setting());
    EXPECT_EQ(WaitForFile(opened), "https://example.com/policy");
    FN::_Policy_URL("");
}

TEST_F(GamePopupsTest, QuitYesEndsTheApplicationAndNoCloses)
{
    // The "No" path goes first, while no quit has been requested yet; after "Yes" the flag is set
    // and could no longer prove anything about "No".
    PopUpController::Open_Quit();
    UntilSettled();
    EXPECT_EQ(TextOf("PopUp_Quit._label_Title"), "QUIT?");
    Tap("_button_No");
    UntilSettled();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(Device::QuitRequested());

    PopUpController::Open_Quit();
    UntilSettled();
    // Limits the scan below to the lines added by the tap on "Yes".
    _lines.clear();
    Tap("_button_Yes");
    EXPECT_TRUE(Device::QuitRequested());
    for (const std::string& line : _lines)
        EXPECT_EQ(line.find("error"), std::string::npos) << line;
}

TEST_F(GamePopupsTest, TheRevivePopupLeftAloneCountsDownOnGameTimeAndClosesAfterZero)
{
    PopUpController_Imp::Open_Revive();
    // No pause: the countdown runs on game time at 1.25.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.25f);
    Frames(1); // the first step of the opening shows the popup and starts the count
    std::vector<std::string> shown;
    int frames = 1;
    // Ends at the first close; the limit of 2000 frames stops a countdown that never finishes from
    // looping forever.
    while (_closes == 0 && frames < 2000) {
        const std::string text = TextOf("_countDownLabel");
        // Records a text only when it changes, so many frames with the same number give one item.
        // The empty test must come first, as back() on an empty vector is undefined.
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
        Frames(1);
        ++frames;
    }
    const std::vector<std::string> expected = { "10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0" };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(TextOf("_reviveBtnLabel"), "Revive");
    // 13.75 s of game time is 11 s of real time at 1.25; then the 0.3 s close animation.
    EXPECT_NEAR(frames, 660 + 19, 3);
    EXPECT_EQ(Current(), nullptr);
    // Running out of time must not count as accepting the revive.
    EXPECT_FALSE(ReviveController::Instance()->IsActive());
}

TEST_F(GamePopupsTest, AcceptingTheReviveStopsTheCountdownAndAnswersYes)
{
    PopUpController_Imp::Open_Revive();
    UntilSettled();
    // 100 frames are about 1.67 s of real time, longer than the one second each number lasts, so
    // the label has moved on from "10". That makes the "10" after reopening a real restart and not
    // a leftover.
    Frames(100);
    const std::string countAtAccept = TextOf("_countDownLabel");
    Tap("_reviveBtn");
    // The answer is given on the tap itself, before the popup has finished closing.
    EXPECT_TRUE(ReviveController::Instance()->IsActive());
    UntilSettled();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(TextOf("_countDownLabel"), countAtAccept);
    // A new opening starts a fresh countdown.
    PopUpController_Imp::Open_Revive();
    Frames(2);
    EXPECT_EQ(TextOf("_countDownLabel"), "10");
}

TEST_F(GamePopupsTest, AlertButtonsFollowTheirCode)
{
    auto& alert = static_cast<Popup_Alert&>(*Manager()._alert);
    const std::filesystem::path opened = FakeBrowser();
    FN::_Market_URL("https://example.com/store");

    // A forced update cannot be dismissed: no close button, and OK leaves it open.
    PopUpController::AddAlert(AlertPopUpType::Force_Update, true);
    Frames(2);
    UntilSettled();
    // The English text is expected although this test sets no language, so the fixture must have
    // English in place.
    EXPECT_EQ(TextOf("label_Title"), "Update is Available");
    EXPECT_EQ(TextOf("label_BtnTry"), "OK");
    EXPECT_FALSE(Object("btn_Close").activeSelf());
    // The close button is hidden, so its handler is called directly: even then the popup must stay
    // open.
    alert.BtnEvent_Close();
    Tap("btn_Retry");
    UntilSettled();
    EXPECT_EQ(Current(), &alert);
    EXPECT_EQ(WaitForFile(opened), "https://example.com/store");
    // The game stands still while this alert is up, unlike with the revive popup, which runs at
    // 1.25.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    // Neither button closes a forced update, so the test has to clear it before adding the next
    // alert.
    PopUpController::Reset();

    // Retryable codes offer "Retry"; a code without an entry shows nothing and only closes.
    PopUpController::AddAlert(AlertPopUpType::SmartShop_WebRequest_Error, true);
    Frames(2);
    EXPECT_EQ(TextOf("label_BtnTry"), "Retry");
    EXPECT_TRUE(Object("btn_Close").activeSelf());
    PopUpController::Reset();
    // 5 falls in the gap between codes 3 and 7, so the catalogue has no entry for it.
    PopUpController::AddAlert(static_cast<AlertPopUpType>(5), false);
    Frames(2);
    UntilSettled();
    EXPECT_EQ(TextOf("label_Title"), "");
    EXPECT_EQ(TextOf("label_Comment"), "");
    // The close button works without an entry, so an unknown code cannot leave the player stuck.
    Tap("btn_Close");
    UntilSettled();
    EXPECT_EQ(Current(), nullptr);
    FN::_Market_URL("");
}
