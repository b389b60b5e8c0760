/*
 * Drives the title, in-game and game-over screens through their buttons and checks what is
 * visible, where it stands and what it stores. Click sends a touch to the UI camera, while
 * Pressable, Object, Label and AlertRaised read the result without changing it. StartFromTitle and
 * LoseAndWaitForGameOverScreen bring a game quickly to the screen under test. The GUI, popup and
 * preference objects are reached through global access points, so a GameHarness has to be alive,
 * and tests that count alerts clear the leftovers first.
 */
#include "scenarios/GameHarness.h"

#include "flow/InGameController.h"
#include "online/FN.h"
#include "online/ShareSheetController.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/PngFile.h"
#include "platform/scene/GameObject.h"
#include "platform/share/ShareSheet.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/tasks/Scheduler.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "popups/PopUp.h"
#include "popups/PopUpController.h"
#include "popups/Popup_Alert.h"
#include "popups/TextConfigs.h"
#include "scene/GameView.h"
#include "shoot/Shooter.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"
#include "support/LogCapture.h"
#include "ui/ColorConfigs.h"
#include "ui/Director_GameOver.h"
#include "ui/Director_Title.h"
#include "ui/GUIController_Imp.h"
#include "ui/GUI_Score.h"
#include "ui/MenuButton_Flexible.h"
#include "ui/MenuButton_Multiple.h"
#include "ui/MenuButton_PowerMode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Follows the global instance without a check, so call it only while a GameHarness is running.
GUIController_Imp& Gui() { return *GUIController_Imp::_instance; }

// A finger down and up on the centre of a visible, pressable button, through the UI camera;
// the click is delivered in the next frame.
void Click(GameHarness& game, const std::string& name)
{
    // The touch goes straight to the UI camera and not through the Input queue, so down and up
    // need no frame between them. When the button is not pressable, the ASSERT records the failure
    // and leaves this helper only; the calling test goes on.
    std::string error;
    const auto centre = GameView::ButtonScreenCentre(name, error);
    ASSERT_TRUE(centre) << error;
    const UICamera::Pointer down { 0, true, false, true, *centre };
    UICamera::main()->Process({ &down, 1 });
    const UICamera::Pointer up { 0, false, true, false, *centre };
    UICamera::main()->Process({ &up, 1 });
    game.RunFrames(1);
}

bool Pressable(const std::string& name)
{
    // Asks for the button's centre without touching it. The reason for a refusal is dropped, since
    // a hidden button is often the expected result.
    std::string error;
    return GameView::ButtonScreenCentre(name, error).has_value();
}

GameObject& Object(const std::string& name)
{
    GameObject* found = UIRoot::Instance()->gameObject().Find(name);
    // Throwing with the name makes a misspelt or missing object fail the test clearly, and it lets
    // the function return a reference.
    if (!found)
        throw std::runtime_error("no UI object " + name);
    return *found;
}

// The named object must carry a UILabel, because the component is used without a check.
UILabel& Label(const std::string& name) { return *Object(name).GetComponent<UILabel>(); }

bool AlertRaised(AlertPopUpType type)
{
    // An alert may still be waiting in the list or may already be on screen, so both places are
    // searched. The list can be absent altogether, and the cast gives null when no popup or one of
    // another type is showing.
    if (PopUpController::AlertStackList)
        for (const AlertInfo& info : *PopUpController::AlertStackList)
            if (info.Type == type)
                return true;
    const auto* shown = dynamic_cast<const Popup_Alert*>(PopUpController::GetCurrentPopup());
    return shown && shown->_Type() == type;
}

GameHarness::Options WithBest(int best)
{
    GameHarness::Options options;
    options.bestScore = best;
    return options;
}

// Loses the running game through the in-game controller and waits for the game-over screen to
// finish its sequence.
void LoseAndWaitForGameOverScreen(GameHarness& game)
{
    // Reports the loss directly, which saves playing a volley. Two waits are needed: the state
    // changes to GAMEOVER first, and the buttons and labels are settled only when the director's
    // sequence has ended.
    InGameController::_instance->Callback_BrickDownToLimit();
    ASSERT_TRUE(game.RunUntil([] { return Gui()._currentState == GUIController::State::GAMEOVER; }, 600));
    ASSERT_TRUE(game.RunUntil([] { return !Gui()._gameOver->_OnDirect(); }, 600));
}

void StartFromTitle(GameHarness& game, const std::string& button)
{
    Click(game, button);
    ASSERT_TRUE(game.RunUntilAiming());
}

} // namespace

TEST(Screens, BelowOneHundredTheSkipButtonsHideAndBackupTakesTheSkipRestartSlot)
{
    struct Case {
        int best;
        bool skipShown;
    };
    // 99 is the last best score below the limit of one hundred, and 250 is well above it, where
    // the skip buttons offer a start at 200.
    for (const Case c : { Case { 99, false }, Case { 250, true } }) {
        SCOPED_TRACE(c.best);
        GameHarness game(WithBest(c.best));
        EXPECT_EQ(Pressable("_button_PlaySkip"), c.skipShown);
        EXPECT_TRUE(Pressable("_button_Play"));

        StartFromTitle(game, "_button_Play");
        LoseAndWaitForGameOverScreen(game);

        Director_GameOver& over = *Gui()._gameOver;
        EXPECT_EQ(Pressable("_button_RestartSkip"), c.skipShown);
        EXPECT_TRUE(Pressable("_button_Restart"));
        const Vector3 skip = over._button_RestartSkip->transform().localPosition();
        const Vector3 restart = over._button_Restart->transform().localPosition();
        const Vector3 backup = over._button_Backup->transform().localPosition();
        if (c.skipShown) {
            EXPECT_EQ(Label("_label_RestartSkip").text(), TextConfigs::Format(TextConfigs::_PlaySkip(), "200"));
            // Backup goes one button step below the skip button, the step being the distance
            // between skip and restart. With restart at -100 and skip at -200 the step is 100, and
            // backup stands at -300.
            EXPECT_FLOAT_EQ(backup.y, skip.y - (std::fabs(skip.y) - std::fabs(restart.y)));
            EXPECT_FLOAT_EQ(backup.x, 0);
        } else {
            // With the skip button hidden, backup moves into exactly its place, so no gap is left.
            EXPECT_FLOAT_EQ(backup.x, skip.x);
            EXPECT_FLOAT_EQ(backup.y, skip.y);
        }
        // Without the online backup feature the button itself never shows.
        EXPECT_FALSE(Pressable("_button_Backup"));
    }
}

TEST(Screens, ASkipStartAt200LostAt230ShowsTheFinalRecordAndTheEarnedScore)
{
    GameHarness game(WithBest(200));
    StartFromTitle(game, "_button_PlaySkip");
    ASSERT_EQ(game.Turn(), 200);

    // Sets the score directly in place of playing thirty turns. The final score is then 230, the
    // ranking score is what was earned since the start, 230 - 200 = 30, and the old best of 200 is
    // beaten.
    InGameController::SetScore(230);
    LoseAndWaitForGameOverScreen(game);

    EXPECT_EQ(Label("_label_FinalScore").text(), TextConfigs::_FinalScore() + " : 230");
    EXPECT_EQ(Label("_label_RankingScore").text(), TextConfigs::_RankingScore() + " : 30");
    EXPECT_EQ(game.BestScore(), 230);
    EXPECT_TRUE(Object("_label_IsNewRecord").activeSelf());
    EXPECT_EQ(Label("_label_Title").text(), TextConfigs::_GameOver_Title());
}

// The end action comes right after the score lines without a new record; with one, after the
// new-record label and 0.2 s of real time. Each fade-in phase lasts 0.5 s of game time.
TEST(Screens, TheGameOverEndActionWaitsForTheNewRecordLabelOnlyWhenThereIsOne)
{
    for (const bool isNewRecord : { false, true }) {
        SCOPED_TRACE(isNewRecord);
        GameHarness game;
        // The phase length is in game time, so it is divided by the time scale before it becomes
        // frames. At a scale of 1.25, half a second of game time passes in 0.4 s. The pause below
        // is real time and is not scaled.
        const double phase = 0.5 / Time::timeScale() / GameHarness::kFrameSeconds;
        const double pause = 0.2 / GameHarness::kFrameSeconds;
        // A value of -1 means not seen yet.
        long endFrame = -1, scoresFrame = -1, recordFrame = -1;
        // Starts as true, so the later check for false passes only if the end action ran and found
        // the share button still hidden.
        bool shareShownAtEnd = true;
        // Enters the screen directly, without a lost game. The end action writes to local
        // variables by reference, so the frames that lead to it have to run while they exist.
        Gui().Enter_GameOver(57, isNewRecord, [&] {
            endFrame = game.frames();
            shareShownAtEnd = Object("_button_ShareScore").activeSelf();
        });
        const GameObject& scores = Object("_label_RankingScore");
        const GameObject& record = Object("_label_IsNewRecord");
        // Runs one frame at a time and notes the first frame in which each label is active. The
        // limit of 300 keeps the loop finite if the end action never comes.
        for (int i = 0; i < 300 && endFrame < 0; ++i) {
            game.RunFrames(1);
            if (scoresFrame < 0 && scores.activeSelf())
                scoresFrame = game.frames();
            if (recordFrame < 0 && record.activeSelf())
                recordFrame = game.frames();
        }
        ASSERT_GE(endFrame, 0);
        ASSERT_GE(scoresFrame, 0);
        EXPECT_FALSE(shareShownAtEnd);
        EXPECT_EQ(Label("_label_FinalScore").text(), TextConfigs::_FinalScore() + " : 57");
        EXPECT_EQ(Label("_label_RankingScore").alpha(), 1);
        if (!isNewRecord) {
            // One frame of tolerance covers the rounding of a phase to whole frames.
            EXPECT_NEAR(static_cast<double>(endFrame - scoresFrame), phase, 1.0);
            EXPECT_FALSE(record.activeSelf());
        } else {
            ASSERT_GE(recordFrame, 0);
            EXPECT_NEAR(static_cast<double>(recordFrame - scoresFrame), phase, 1.0);
            // The label's own fade-in and the real-time pause both lie between its appearance and
            // the end action.
            EXPECT_NEAR(static_cast<double>(endFrame - recordFrame), phase + pause, 1.0);
            EXPECT_EQ(Label("_label_IsNewRecord").alpha(), 1);
        }
    }
}

TEST(Screens, TheSpeedButtonDuringAVolleyRaisesTheAlertAndKeepsSpeedMode)
{
    // Both settings are tried, because a press that switched the mode would show up as a change in
    // either direction.
    for (const bool speedOn : { false, true }) {
        SCOPED_TRACE(speedOn);
        GameHarness::Options options;
        options.speedMode = speedOn;
        GameHarness game(options);
        StartFromTitle(game, "_button_Play");
        game.Shoot(80);
        ASSERT_TRUE(game.RunUntil([&] { return game.State() == "GameState_Moving"; }, 60));
        Click(game, "_multiple");
        EXPECT_TRUE(AlertRaised(AlertPopUpType::SpeedMode_State_Moving));
        EXPECT_EQ(game.shooter().IsSpeedMode(), speedOn);
        // The fallback of -1 matches neither setting, so a missing entry fails the check as well.
        EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, -1), speedOn ? 1 : 0);
    }
}

TEST(Screens, BetweenVolleysTheModeButtonsSwitchTheirModes)
{
    GameHarness game;
    // Drops alerts left from earlier, so that the last check of this test sees only what its own
    // clicks raise.
    PopUpController::AlertStackList.reset();
    StartFromTitle(game, "_button_Play");
    ASSERT_FALSE(game.shooter().IsSpeedMode());
    Click(game, "_multiple");
    EXPECT_TRUE(game.shooter().IsSpeedMode());
    // The active sprite and the plain icon replace each other, so exactly one of them shows.
    EXPECT_TRUE(Gui()._multiple->Sprite_Active->gameObject().activeSelf());
    EXPECT_FALSE(Gui()._multiple->Sprite_Icon->gameObject().activeSelf());
    Click(game, "PowerMode");
    EXPECT_TRUE(Shooter::IsPowerMode());
    EXPECT_TRUE(Gui().PowerMode->Sprite_Active->gameObject().activeSelf());
    EXPECT_FALSE(AlertRaised(AlertPopUpType::SpeedMode_State_Moving));
}

TEST(Screens, TheWideScreenLayoutAppliesOnThreeByFourButNotOnNineBySixteen)
{
    struct Case {
        int width, height;
        bool wide;
    };
    // The ratios are 1440 / 1920 = 0.75 and 1080 / 1920 = 0.5625. Only the first gets the wide
    // layout.
    for (const Case c : { Case { 1440, 1920, true }, Case { 1080, 1920, false } }) {
        SCOPED_TRACE(c.width);
        GameHarness::Options options;
        options.screenWidth = c.width;
        options.screenHeight = c.height;
        GameHarness game(options);
        GUIController& gui = Gui();
        const Vector3 r = gui._referenceSlot->position();
        const Vector3 menu = gui.Flexible->transform().position();
        // Comparing the outcome with the flag tests both directions: the wide screen must have
        // these offsets from the reference slot, and the narrow one must not.
        EXPECT_EQ(menu.x == r.x + 260 && menu.y == r.y, c.wide);
        EXPECT_EQ(gui._leaderboard->transform().position().x == r.x + 130, c.wide);
        if (c.wide) {
            EXPECT_EQ(gui.MoreGames->transform().position().x, r.x - 130);
        }
        // The panel hangs 80 below the menu button in both layouts, so it has to follow when the
        // button is moved.
        EXPECT_EQ(gui.UIPanel_Flexible->transform().position().y == menu.y - 80, true);
        const Vector3 speed = gui._multiple->transform().localPosition();
        const Vector3 power = gui.PowerMode->transform().localPosition();
        EXPECT_EQ(speed.x == -50 && speed.y == 80, c.wide);
        EXPECT_EQ(power.x == -50 && power.y == -45, c.wide);
    }
}

TEST(Screens, ANewRecordShowsTheRunningScoreInGreen)
{
    struct Case {
        int best;
        bool newRecord;
    };
    // A fresh game has score 1. That beats a best of 0, so the record line shows the running score
    // in green; against a best of 50 it shows 50 in the normal colour.
    for (const Case c : { Case { 0, true }, Case { 50, false } }) {
        SCOPED_TRACE(c.best);
        GameHarness game(WithBest(c.best));
        StartFromTitle(game, "_button_Play");
        const UILabel& value = Label("_label_Record_Value");
        const UILabel& title = Label("_label_Record_Title");
        const Color expected = c.newRecord ? ColorConfigs::_Color_TextStrongGreen : ColorConfigs::_Color_ButtonFrame;
        EXPECT_EQ(value.text(), std::to_string(c.newRecord ? game.Score() : c.best));
        EXPECT_EQ(value.color(), expected);
        EXPECT_EQ(title.color(), expected);
        EXPECT_EQ(Label("_label_Score_Value").text(), std::to_string(game.Score()));
        EXPECT_EQ(title.text(), TextConfigs::_Record_Title());
        EXPECT_EQ(Label("_label_Score_Title").text(), TextConfigs::_Score_Title());
    }
}

// Play pressed during the skip start's 0.1 s delay used to start a game at turn 1 and then a
// second one at the skip turn over it.
TEST(Screens, ASecondStartPressDuringTheSkipDelayStartsNoSecondGame)
{
    // The state after a single press is the reference for the double presses below. The block
    // around the first game destroys it before the next harness is built.
    std::uint64_t single = 0;
    int singleTurn = 0;
    {
        GameHarness game(WithBest(250));
        Click(game, "_button_PlaySkip");
        ASSERT_TRUE(game.RunUntilAiming());
        single = game.StateHash();
        singleTurn = game.Turn();
    }
    for (const char* second : { "_button_Play", "_button_PlaySkip" }) {
        SCOPED_TRACE(second);
        GameHarness game(WithBest(250));
        Click(game, "_button_PlaySkip");
        // Click runs one frame, so this second press arrives one frame after the first, while the
        // delay is still running.
        Click(game, second);
        ASSERT_TRUE(game.RunUntilAiming());
        EXPECT_EQ(game.Turn(), singleTurn);
        // An equal hash is stricter than an equal turn: a second start that drew other bricks
        // would pass the turn check but not this one.
        EXPECT_EQ(game.StateHash(), single);
        EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::StartRankingScore), 200);
    }
}

TEST(Screens, ASecondPressDuringTheSkipRestartDelayChangesNothing)
{
    for (const char* second : { "_button_Restart", "_button_BackToHome", "_button_RestartSkip" }) {
        SCOPED_TRACE(second);
        GameHarness game(WithBest(250));
        StartFromTitle(game, "_button_Play");
        LoseAndWaitForGameOverScreen(game);
        // Counted after the first game has been lost, so only starts made by the two presses below
        // can raise it. One more play means that the second press started nothing.
        const int plays = UserData::_PlayCount();
        Click(game, "_button_RestartSkip");
        Click(game, second);
        ASSERT_TRUE(game.RunUntilAiming());
        // Going home would have led to the title, so this also shows that the second button had no
        // effect.
        EXPECT_EQ(Gui()._currentState, GUIController::State::INGAME);
        EXPECT_EQ(game.Turn(), 200);
        EXPECT_EQ(UserData::_PlayCount(), plays + 1);
    }
}

TEST(Screens, TheBackKeyPausesAGameAndOffersToQuitEverywhereElse)
{
    {
        GameHarness game;
        // The back key does nothing during the start-up fade.
        game.RunFrames(30);
        Input::QueueBackKey();
        // Two frames are enough for the queued key to be handled and the popup to open.
        game.RunFrames(2);
        ASSERT_NE(PopUpController::GetCurrentPopup(), nullptr);
        EXPECT_STREQ(PopUpController::GetCurrentPopup()->Name(), "PopUp_Quit");
    }

    GameHarness playing;
    StartFromTitle(playing, "_button_Play");
    Input::QueueBackKey();
    playing.RunFrames(2);
    ASSERT_NE(PopUpController::GetCurrentPopup(), nullptr);
    EXPECT_STREQ(PopUpController::GetCurrentPopup()->Name(), "PopUp_Pause");
    // The pause button is hidden while the popup is open.
    EXPECT_FALSE(Object("_pause").activeSelf());

    // Once the pause popup has closed, the menu comes back.
    playing.RunFrames(30);
    // The same key now closes the pause popup, and the game goes on.
    Input::QueueBackKey();
    ASSERT_TRUE(playing.RunUntil([] { return !PopUpController::_IsPopUpOpened(); }, 120));
    EXPECT_TRUE(Pressable("_pause"));
}

TEST(Screens, WithoutTheNetworkTheOnlineButtonsOnlyRaiseTheAlert)
{
    GameHarness::Options offline;
    offline.network = false;
    GameHarness game(offline);
    for (const char* button : { "_button_Rating", "_button_Share", "_button_Ranking" }) {
        SCOPED_TRACE(button);
        // Cleared for every button, since otherwise the alert raised by the first one would
        // satisfy the check for the others.
        PopUpController::Reset();
        PopUpController::AlertStackList.reset();
        Click(game, button);
        EXPECT_TRUE(AlertRaised(AlertPopUpType::Not_Connection_Network));
        EXPECT_EQ(Gui()._currentState, GUIController::State::TITLE);
    }
}

// The title shares the invitation; the game-over screen shares a picture of the screen, written
// over the same file each time.
TEST(Screens, SharingHandsTheInvitationAndTheGameOverPictureToTheShareSheet)
{
    GameHarness game;
    std::vector<ShareSheet::Content> shared;
    // Stands in for the system's share sheet: it records the content and reports success at once.
    // The names given to the callback are the ones expected in the log line further down.
    ShareSheet::SetPresenter([&](const ShareSheet::Content& content, const ShareSheet::Done& done) {
        shared.push_back(content);
        done({ "Shared", "Test", {}, false });
    });
    LogCapture log;
    std::uint8_t shade = 10;
    // Supplies a picture of 3 by 2 pixels, 3 * 2 * 4 = 24 bytes, all set to the current shade,
    // alpha included. The shade is held by reference, so changing the variable later changes the
    // next picture.
    Engine::Instance().hooks().captureScreen = [&](int& width, int& height, std::vector<std::uint8_t>& rgba) {
        width = 3;
        height = 2;
        rgba.assign(static_cast<std::size_t>(width * height * 4), shade);
        rgba[0] = 200; // the top-left pixel stays where it is
        return true;
    };

    Click(game, "_button_Share");
    game.RunFrames(1);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].subject, TextConfigs::Share_Subject());
    EXPECT_EQ(shared[0].text, TextConfigs::Share_Text());
    EXPECT_EQ(shared[0].link, FN::_Market_URL());
    EXPECT_TRUE(shared[0].files.empty());
    EXPECT_NE(
        std::find(log.lines.begin(), log.lines.end(), "Share result: Shared / shareTarget: Test"), log.lines.end());

    StartFromTitle(game, "_button_Play");
    LoseAndWaitForGameOverScreen(game);
    // Two different shades are shared one after the other. Reading 90 back in the second round
    // shows that the file at the fixed path was replaced.
    for (const std::uint8_t picture : { std::uint8_t { 40 }, std::uint8_t { 90 } }) {
        SCOPED_TRACE(int { picture });
        shade = picture;
        Click(game, "_button_ShareScore");
        game.RunFrames(1);
        ASSERT_FALSE(shared.empty());
        EXPECT_EQ(shared.back().files, std::vector<std::filesystem::path> { ShareSheetController::ScreenshotPath() });
        EXPECT_TRUE(shared.back().text.empty() && shared.back().subject.empty() && shared.back().link.empty());
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> read;
        ASSERT_TRUE(PngFile::Read(ShareSheetController::ScreenshotPath(), width, height, read));
        ASSERT_EQ(width, 3);
        ASSERT_EQ(height, 2);
        // The marked pixel comes back first, so the rows were not turned upside down on the way to
        // the file. Byte 4 is the first channel of the second pixel, which still has the plain
        // shade.
        EXPECT_EQ(read[0], 200);
        EXPECT_EQ(read[4], picture);
        EXPECT_EQ(read[3], 255); // no transparency in the file
    }
    // One invitation and two pictures, so no press was handed over twice.
    EXPECT_EQ(shared.size(), 3u);
    // The presenter refers to the local list, so it is removed before that list goes out of scope.
    ShareSheet::SetPresenter({});
}

TEST(Screens, AModeButtonKeepsOnePulseAndIgnoresSetModeWhileHidden)
{
    GameHarness game;
    MenuButton_Multiple& speed = *Gui()._multiple;
    // On the title the button is hidden, so the call below must leave its sprites as they are.
    ASSERT_FALSE(speed.gameObject().activeSelf());
    speed.SetMode(true);
    EXPECT_FALSE(speed.Sprite_Active->gameObject().activeSelf());

    StartFromTitle(game, "_button_Play");
    game.RunFrames(1);
    // The number of running tasks is the reference. If each SetMode call started a pulse without
    // ending the one before, the count would rise by the extra calls.
    const std::size_t running = Scheduler::Instance().RunningCount();
    speed.SetMode(false);
    speed.SetMode(false);
    game.RunFrames(1);
    EXPECT_EQ(Scheduler::Instance().RunningCount(), running);
    EXPECT_TRUE(speed.Sprite_Icon->gameObject().activeSelf());
    // The pulse swings up from 1 for the speed button.
    game.RunFrames(20);
    // The scale is strictly above 1 and below 1.3, so the icon is caught in mid-swing and the
    // pulse is still alive after the repeated calls.
    EXPECT_GT(speed.Sprite_Icon->transform().localScale().x, 1.0f);
    EXPECT_LT(speed.Sprite_Icon->transform().localScale().x, 1.3f);
}

TEST(Screens, TheDropDownMenuReversesFromWhereItIs)
{
    GameHarness game;
    StartFromTitle(game, "_button_Play");
    EXPECT_FALSE(Pressable("_setting"));
    Click(game, "Flexible");
    // Eight frames leave the panel partly open, which the two limits on its height confirm.
    game.RunFrames(8);
    const float opening = Gui().UIPanel_Flexible->baseClipRegion().height;
    ASSERT_GT(opening, 0);
    ASSERT_LT(opening, static_cast<float>(Screen::height()));
    EXPECT_TRUE(Pressable("_setting"));
    Click(game, "Flexible");
    // The second click has already run one frame of closing. A height above 0 but no greater than
    // before means that the panel turned round where it was, without jumping shut or opening fully
    // first.
    const float reversed = Gui().UIPanel_Flexible->baseClipRegion().height;
    EXPECT_GT(reversed, 0);
    EXPECT_LE(reversed, opening);
    // Sixty frames are enough to finish closing, after which the clipped button can no longer be
    // pressed.
    game.RunFrames(60);
    EXPECT_EQ(Gui().UIPanel_Flexible->baseClipRegion().height, 0);
    EXPECT_FALSE(Pressable("_setting"));
}
