/*
 * Runs the game inside the test process against a loopback reply server and checks how it deals
 * with the hosted services: event logging, start-up, message links and sign-in. The fixture
 * scripts the replies before it builds the game, and each test then steps frames until the state
 * it needs is reached. The controllers keep static state, so they are reset on both sides of a
 * test.
 */
#include "ReplyServer.h"
#include "scenarios/GameHarness.h"
#include "support/LogCapture.h"

#include "online/CloudController.h"
#include "online/CloudLogController.h"
#include "platform/auth/LoopbackListener.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {

int CountLines(const LogCapture& log, const std::string& text)
{
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
        [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// The game against a loopback server that says the hosted services are ready.
class IdentityGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy named in the environment could take the loopback requests away from the reply
        // server.
        for (const char* name : { "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
            unsetenv(name);
        CloudController::Reset();
        CloudLogController::Reset();
        server.Set("/api/v1/identity/ready", { 200, R"({"status":0})" });
        server.Set("/api/v1/analytics", { 200, R"({"result":true})" });
        server.Set("/api/v1/push/register", { 200, R"({"token":"push-1"})" });
        // The variable is set just around the harness's construction, so it does not stay behind
        // for later tests in the process.
        setenv("TUMBLESHOT_SERVICE_URL", server.Url().c_str(), 1);
        game = std::make_unique<GameHarness>();
        unsetenv("TUMBLESHOT_SERVICE_URL");
        game->WaitForRepliesEachFrame();
    }
    void TearDown() override
    {
        // The game goes before the static state it works on is cleared.
        game.reset();
        CloudController::Reset();
        CloudLogController::Reset();
        Device::Reset();
        Settings::Clear();
    }
    bool RunUntilReady()
    {
        return game->RunUntil(
            [] { return CloudController::dependencyStatus() == CloudController::kDependencyAvailable; }, 600);
    }

    // Declared first, so it captures from before the server and the game exist and is destroyed
    // after both.
    LogCapture log;
    ReplyServer server;
    std::unique_ptr<GameHarness> game;
};

} // namespace

TEST_F(IdentityGame, EventsAreDroppedUntilReadyThenJoinedRecordedAndSent)
{
    // Puts the status back to not ready, whatever the game has done since SetUp, so the next event
    // must be dropped.
    CloudController::Reset();
    CloudLogController::LogEvent({ "TitleSceneBtn", "Play" });
    EXPECT_EQ(CountLines(log, "cloud CheckDependencies do not finish"), 1);
    EXPECT_TRUE(CloudLogController::TakeRecentEvents().empty());
    CloudController::Initialize();
    ASSERT_TRUE(RunUntilReady());
    // Empties the record of what start-up may have logged, so the comparison below sees just the
    // two events.
    CloudLogController::TakeRecentEvents();
    CloudLogController::LogEvent({ "TitleSceneBtn", "Play" });
    CloudLogController::LogEvent({ "GoogleLoginBtnClick" });
    EXPECT_EQ(CloudLogController::TakeRecentEvents(),
        (std::vector<std::string> { "TitleSceneBtn_Play", "GoogleLoginBtnClick" }));
    ASSERT_TRUE(game->RunUntil([this] { return !server.RequestsTo("/api/v1/analytics").empty(); }, 300));
    // Both events travel in one request, in the order they were logged.
    const auto sent = nlohmann::json::parse(server.RequestsTo("/api/v1/analytics").back().body);
    ASSERT_EQ(sent["events"].size(), 2u);
    EXPECT_EQ(sent["events"][0]["name"], "TitleSceneBtn_Play");
}

TEST_F(IdentityGame, SendingOffKeepsTheFileAndSendsNothing)
{
    Settings::Set("TUMBLESHOT_ANALYTICS_SEND", "off");
    CloudController::Initialize();
    ASSERT_TRUE(RunUntilReady());
    // A baseline is compared instead of zero, because something may have been sent before this
    // point.
    const size_t before = server.RequestsTo("/api/v1/analytics").size();
    CloudLogController::LogEvent({ "GameOverSceneBtn", "Restart" });
    game->RunFrames(60);
    EXPECT_EQ(server.RequestsTo("/api/v1/analytics").size(), before);
    EXPECT_TRUE(CloudLogController::TakeRecentEvents().size() >= 1);
}

TEST_F(IdentityGame, InitializeRunsItsServicesOnce)
{
    CloudController::Initialize();
    // Two calls come before the wait for readiness and three after it; together they may cause one
    // request of each kind.
    CloudController::Initialize();
    ASSERT_TRUE(RunUntilReady());
    game->RunFrames(30);
    for (int i = 0; i < 3; ++i)
        CloudController::Initialize();
    game->RunFrames(30);
    EXPECT_EQ(server.RequestsTo("/api/v1/identity/ready").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/api/v1/push/register").size(), 1u);
    EXPECT_EQ(CloudController::PushToken(), "push-1");
}

TEST_F(IdentityGame, OnlyAnOpenedMessageOpensAndOnlyAnHttpLink)
{
    // No such program exists, so each attempt to open a link leaves a log line that can be
    // counted, and no browser starts.
    Device::SetURLOpener("/nonexistent/opener");
    using Data = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* name;
        bool opened;
        std::optional<Data> data;
        int attempts;
    } cases[] = {
        { "foreground", false, Data { { "OpenURL", "https://example.com/a" } }, 0 },
        { "no data", true, std::nullopt, 0 },
        { "https", true, Data { { "OpenURL", "https://example.com/a" } }, 1 },
        { "http", true, Data { { "other", "x" }, { "OpenURL", "HTTP://example.com/b" } }, 1 },
        { "javascript", true, Data { { "OpenURL", "javascript:alert(1)" } }, 0 },
        { "file", true, Data { { "OpenURL", "file:///etc/passwd" } }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        CloudController::OnMessageReceived({ c.opened, c.data });
        EXPECT_EQ(CountLines(log, "cannot start /nonexistent/opener"), c.attempts);
    }
}

TEST_F(IdentityGame, ACancelledSignInCallsBackFailureAndASecondPressStartsOver)
{
    // The standard command that does nothing and succeeds stands in for the browser.
    Device::SetURLOpener("true");
    CloudController::Initialize();
    ASSERT_TRUE(RunUntilReady());
    ASSERT_TRUE(game->RunUntil([] { return !CloudController::IsSigningIn(); }, 60));
    int calls = 0;
    bool success = true;
    // Both presses share this counter, so a final count of 1 shows that the replaced first sign-in
    // did not call back as well.
    const auto callback = [&](bool isSuccess, std::string, std::string) {
        ++calls;
        success = isSuccess;
    };
    CloudController::SignInWithGoogle({ "google.com" }, callback);
    const std::string first = CloudController::PendingSignInUrl();
    CloudController::SignInWithGoogle({ "google.com" }, callback);
    const std::string second = CloudController::PendingSignInUrl();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // The browser comes back with the page's cancel.
    const auto query = LoopbackListener::ParseQuery(second.substr(second.find('?') + 1));
    const std::string redirect = query.at("redirect_uri");
    // The last colon is the one before the port, and stoi stops at the first character that is not
    // a digit.
    const int port = std::stoi(redirect.substr(redirect.rfind(':') + 1));
    // The request blocks until the listener answers, while this thread must go on running frames.
    std::thread browser([&] {
        httplib::Client listener("127.0.0.1", port);
        listener.Get("/callback?error=access_denied&state=" + query.at("state"));
    });
    // An EXPECT, not an ASSERT: returning early would destroy a thread that is still joinable,
    // which ends the process.
    EXPECT_TRUE(game->RunUntil([&] { return calls > 0; }, 600));
    browser.join();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);
    EXPECT_FALSE(CloudController::isLogin());
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find(query.at("code_challenge")), std::string::npos) << line;
}
