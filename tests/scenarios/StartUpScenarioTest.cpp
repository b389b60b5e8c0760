#include "GameHarness.h"

#include "platform/core/Time.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/PopUp.h"
#include "popups/PopUpController.h"
#include "store/PlayerPrefs_Config.h"

#include <gtest/gtest.h>

#include <string>

namespace {
std::string CurrentPopup()
{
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
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActiveSpeedMode, 0), 1);
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0), 1);
}
