/*
 * Runs whole games in the test process and follows them through their online steps: the alert for
 * a missing network, a demanded update, and the ranking and backup calls around a played game.
 * Replies are scripted on a loopback server whose address is in the environment only while the
 * harness is built. Static state of the device and the cloud controller is reset by the tests that
 * change it, since it outlives the harness.
 */
#include "ReplyServer.h"
#include "scenarios/GameHarness.h"
#include "scenarios/ScenarioSaves.h"
#include "support/LogCapture.h"

#include "flow/InGameController.h"
#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/PopUpController.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

int CountLines(const LogCapture& log, const std::string& text)
{
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

} // namespace

TEST(OnlineGame, RetryingTheNoNetworkAlertKeepsOneNetworkCheck)
{
    LogCapture log;
    // The hosted services answer ready once the network is back.
    ReplyServer server;
    server.Set("/api/v1/identity/ready", { 200, R"({"status":0})" });
    setenv("TUMBLESHOT_SERVICE_URL", server.Url().c_str(), 1);
    GameHarness::Options options;
    // Starts offline, so the first alert comes up without further help.
    options.network = false;
    GameHarness game(options);
    unsetenv("TUMBLESHOT_SERVICE_URL");
    game.WaitForRepliesEachFrame();
    for (int retry = 0; retry < 3; ++retry) {
        SCOPED_TRACE(retry);
        ASSERT_TRUE(game.RunUntil([] { return PopUpController::_IsPopUpOpened(); }, 300));
        // The first two presses happen offline and must bring the alert back; the network returns
        // just before the third.
        if (retry == 2)
            Network::SetReachable(true);
        game.RunFrames(30);
        ASSERT_TRUE(game.Click("btn_Retry"));
        game.RunFrames(60);
    }
    EXPECT_FALSE(PopUpController::_IsPopUpOpened());
    // Runs another 720 frames so that a check left over from an earlier press would have time to
    // finish too. It would log the line again, and the count would exceed 1.
    game.RunFrames(12 * 60);
    EXPECT_EQ(CountLines(log, "Main.CheckNetwork() / allInit is true"), 1);
    CloudController::Reset();
}

TEST(OnlineGame, ADemandedUpdateWithoutAStoreEndsTheGameFromItsButton)
{
    GameHarness game;
    // Clears a quit request that an earlier test may have left.
    Device::Reset();
    PopUpController::AddAlert(AlertPopUpType::Force_Update, true);
    ASSERT_TRUE(game.RunUntil([] { return PopUpController::_IsPopUpOpened(); }, 300));
    game.RunFrames(30);
    // Shows that the alert alone does not end the game, so the request checked below comes from
    // the button.
    EXPECT_FALSE(Device::QuitRequested());
    ASSERT_TRUE(game.Click("btn_Retry"));
    EXPECT_TRUE(Device::QuitRequested());
    Device::Reset();
}

TEST(OnlineGame, AGameReportsItsStartAndEndAndBacksUpANewBest)
{
    using namespace ScenarioSaves;
    LogCapture log;
    ReplyServer server;
    server.Set("/api/v1/ranking/user/start", { 200, R"({"reason":"success"})" });
    server.Set("/api/v1/ranking/user/end", { 200, R"({"reason":"success"})" });
    server.Set("/api/v1/inapp/user/check", { 200, R"({"result":true,"data":true})" });
    // The stored best of 120 is above both the device's 20 and the score this game reaches, so it
    // must win in both places.
    server.Set("/api/v1/inapp/user/info/get",
        { 200, R"({"result":true,"data":{"BestScore":120,"LastBackupDate":"01/02/2026 03:04:05"}})" });
    server.Set("/api/v1/inapp/user/info/set", { 200, R"({"result":"True"})" });
    for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    setenv("TUMBLESHOT_SERVICE_URL", server.Url().c_str(), 1);
    // The user is set before the game is built, and the ranking call must carry this id as its
    // token.
    CloudController::SetUser("player-7", "seven@example.com");

    GameHarness::Options options = Resuming(SavedGame(57, 3, 4.5f, { { 0, 1, 90 } }, {}));
    options.bestScore = 20;
    GameHarness game(options);
    unsetenv("TUMBLESHOT_SERVICE_URL");
    game.WaitForRepliesEachFrame();
    AppServiceController::instance->IsNewDBInit = true;

    ASSERT_TRUE(game.RunUntil(
        [] { return PreferenceStore::Instance().GetInt(PlayerPrefs_Config::StartRankingScore_Success) == 1; }, 300));

    ASSERT_TRUE(game.RunUntilAiming());
    // The shot brings one point, from the resumed 57 to the 58 reported at the end.
    game.Shoot(90);
    // The backup date is written late in the sequence, so the requests read below have been sent
    // by then.
    ASSERT_TRUE(game.RunUntil(
        [] { return !PreferenceStore::Instance().GetString(PlayerPrefs_Config::BackupUpdateDateTime).empty(); }, 3000));

    // Gives the last body sent to a path, or null JSON if there was none, so a missing request
    // fails its comparison instead of stopping the test.
    const auto body = [&server](const char* path) {
        const auto sent = server.RequestsTo(path);
        return sent.empty() ? nlohmann::json() : nlohmann::json::parse(sent.back().body);
    };
    EXPECT_EQ(body("/api/v1/ranking/user/start")["score"], 57);
    EXPECT_EQ(body("/api/v1/ranking/user/end")["score"], 58);
    EXPECT_EQ(body("/api/v1/ranking/user/end")["token"], "player-7");
    EXPECT_EQ(body("/api/v1/inapp/user/info/set")["user_data"]["BestScore"], 120);
    // The stored best was higher: the device takes it.
    EXPECT_EQ(UserData::_Score_Best(), 120);
    // A list that was never created counts as no alert.
    EXPECT_FALSE(PopUpController::AlertStackList && !PopUpController::AlertStackList->empty());
    CloudController::Reset();
}
