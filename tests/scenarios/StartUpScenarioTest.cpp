/*
 * Plays the way from program start into a game and checks the popups, the first turn and whether
 * the screen is kept awake. Each test builds its own GameHarness and steps its frames, because
 * queued input and popups take effect only as frames run. RunUntil polls a condition up to a frame
 * limit, and the ASSERT around it ends the test when that limit is reached.
 */
#include "GameHarness.h"

#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/PopUp.h"
#include "popups/PopUpController.h"
#include "scene/GameView.h"
#include "store/PlayerPrefs_Config.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string CurrentPopup()
{
    // The result is a std::string, so the tests compare names by content, and the case of no open
    // popup is handled here so that callers need no null check.
    const PopUp* popUp = PopUpController::GetCurrentPopup();
    return popUp ? popUp->Name() : "";
}
} // namespace

TEST(StartUpScenario, AFirstRunOfflineShowsTheNetworkAlertThenTheGuideWithBothModesOn)
{
    GameHarness::Options options;
    options.network = false;
    options.tutorialCleared = false;
    GameHarness game(options);
    ASSERT_TRUE(game.RunUntil([] { return PopUpController::_IsPopUpOpened(); }, 120));
    EXPECT_EQ(CurrentPopup(), "Popup_Alert");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0);

    // The guide waits behind the alert and opens only once the alert has closed.
    game.RunFrames(60);
    EXPECT_EQ(CurrentPopup(), "Popup_Alert");
    ASSERT_TRUE(game.Click("btn_Close") || game.Click("btn_Retry"));
    ASSERT_TRUE(game.RunUntil([] { return CurrentPopup() == "HowToPlay"; }, 120));
    // The fallback of 0 differs from the expected 1, so these two checks hold only if both modes
    // were really stored.
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, 0), 1);
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0), 1);
}

TEST(StartUpScenario, APlayerWithAMouseStartsAGameFromTheTitleAndFires)
{
    GameHarness game;
    std::string error;
    game.RunFrames(30);
    const auto play = GameView::ButtonScreenCentre("_button_Play", error);
    ASSERT_TRUE(play) << error;
    // A frame runs between press and release, so the game sees the button held before it goes up.
    Input::QueueMouseDown(0, *play);
    game.RunFrames(1);
    Input::QueueMouseUp(0, *play);
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_EQ(game.Turn(), 1);

    // A drag with the left button held aims and fires like a finger.
    const Vector3 from = game.Launch();
    Input::QueueMouseDown(0, game.WorldToScreen(from));
    game.RunFrames(1);
    // Move and release lie on one line from the launcher, 1.5 up for 1 across, so the aim stays at
    // about 56 degrees.
    Input::QueueMouseMove(game.WorldToScreen(from + Vector3 { 1, 1.5f, 0 }));
    game.RunFrames(1);
    Input::QueueMouseUp(0, game.WorldToScreen(from + Vector3 { 2, 3, 0 }));
    ASSERT_TRUE(game.RunUntil([&] { return game.State() == "GameState_Moving"; }, 10));
    ASSERT_TRUE(game.RunUntil([&] { return game.Turn() == 2 && game.Aiming(); }, 3000));
}

// The screen may sleep on the title as the system says, never during a game, and again once
// the game is left.
TEST(StartUpScenario, TheScreenStaysAwakeOnlyDuringAGame)
{
    GameHarness game;
    game.RunFrames(30);
    EXPECT_FALSE(Device::ScreenKeptAwake());
    ASSERT_TRUE(game.Click("_button_Play"));
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_TRUE(Device::ScreenKeptAwake());
    Input::QueueBackKey();
    ASSERT_TRUE(game.RunUntil([] { return CurrentPopup() == "PopUp_Pause"; }, 120)) << CurrentPopup();
    game.RunFrames(60);
    ASSERT_TRUE(game.Click("_button_BackToTitle"));
    ASSERT_TRUE(game.RunUntil([] { return !Device::ScreenKeptAwake(); }, 300));
}
