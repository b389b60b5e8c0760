#include "ServiceProcess.h"
#include "scenarios/GameHarness.h"
#include "support/LogCapture.h"
#include "support/ReadText.h"

#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "platform/storage/TempFolder.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

const bool kEnvironment = [] {
    for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    setenv("TUMBLESHOT_CLIENT_SECRET", ServiceProcess::kSecret, 1);
    return true;
}();

// Access tokens of the service last this many seconds of its (wall) clock; the game renews at
// half that on its own clock, which the harness runs at 1/60 s a frame.
constexpr int kLifetimeSeconds = 2;

// The whole game in this process, signed in at start from a kept refresh token, against the
// real service with short-lived access tokens.
class TokenRenewal : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(service.Url().empty());
        const std::optional<ServiceProcess::Account> account = service.SignIn("renew@example.com");
        ASSERT_TRUE(account);
        userId = account->userId;
        firstRefresh = account->refreshToken;
        std::filesystem::create_directories(dataDir / "config");
        std::ofstream(signinFile) << firstRefresh;
        std::filesystem::permissions(
            signinFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        CloudController::Reset();
        setenv("TUMBLESHOT_SERVICE_URL", service.Url().c_str(), 1);
        GameHarness::Options options;
        options.dataDir = dataDir;
        game = std::make_unique<GameHarness>(options);
        game->WaitForRepliesEachFrame();
        ASSERT_TRUE(game->RunUntil([] { return CloudController::isLogin(); }, 300));
        // The sign-in's own requests (a new user: its earlier record copied, its push token) end first.
        ASSERT_TRUE(game->RunUntil([] { return Answered("SetUserBackUpData") && Answered("Pushtoken"); }, 300));
    }
    void TearDown() override
    {
        game.reset();
        unsetenv("TUMBLESHOT_SERVICE_URL");
        CloudController::Reset();
    }

    // The service's answer to a refresh with `token`.
    int RefreshStatus(const std::string& token) const
    {
        httplib::Client client(service.Url());
        const auto reply = client.Post("/oauth/token",
            httplib::Params {
                { "grant_type", "refresh_token" }, { "refresh_token", token }, { "client_id", "tumbleshot" } });
        return reply ? reply->status : -1;
    }
    // A backup read, which wants the bearer; true when its reply came back.
    bool ReadBackup()
    {
        bool answered = false;
        AppServiceController::instance->GetUserBackUpData(
            [&answered](const GetUserBackUpData_Response&) { answered = true; });
        game->RunUntil([&answered] { return answered || Answered("GetUserBackUpData"); }, 300);
        return answered;
    }
    static bool Answered(const std::string& kind)
    {
        const auto requests = AppServiceController::instance->LastRequests();
        return requests.contains(kind) && requests[kind]["outcome"] != "waiting";
    }
    static void LetTheAccessTokenRunOut()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(kLifetimeSeconds * 1000 + 1100));
    }
    static int Mode(const std::filesystem::path& file)
    {
        struct stat info { };
        return ::stat(file.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
    }
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
            [&text](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    LogCapture log;
    TempFolder _folder;
    ServiceProcess service { _folder.Path(), "", { "--access-token-seconds", std::to_string(kLifetimeSeconds) } };
    std::filesystem::path dataDir = _folder.Path() / "game";
    std::filesystem::path signinFile = dataDir / "config" / "signin";
    std::string userId;
    std::string firstRefresh;
    std::unique_ptr<GameHarness> game;
};

} // namespace

TEST_F(TokenRenewal, ARefusedBearerIsRenewedOnceAndTheRequestSentAgain)
{
    EXPECT_EQ(CloudController::GetUserId(), userId);
    const std::string kept = ReadText(signinFile);
    EXPECT_NE(kept, firstRefresh);
    EXPECT_EQ(RefreshStatus(firstRefresh), 400);
    // No frames while the service's clock runs past the lifetime: the game's own renewal is not
    // due yet, so the service refuses the bearer.
    LetTheAccessTokenRunOut();
    const std::string oldBearer = CloudController::AccessToken();
    EXPECT_TRUE(ReadBackup());
    EXPECT_EQ(Count("GetUserBackUpData() / the access token was refused: renewing it"), 1);
    EXPECT_NE(CloudController::AccessToken(), oldBearer);
    EXPECT_TRUE(CloudController::isLogin());
    const std::string renewed = ReadText(signinFile);
    EXPECT_NE(renewed, kept);
    EXPECT_EQ(Mode(signinFile), 0600);
    EXPECT_EQ(RefreshStatus(kept), 400);
}

TEST_F(TokenRenewal, TheAccessTokenIsRenewedBeforeItRunsOut)
{
    const std::string bearer = CloudController::AccessToken();
    const std::string kept = ReadText(signinFile);
    // Half the lifetime on the game's clock, and the service's answer.
    ASSERT_TRUE(game->RunUntil([&bearer] { return CloudController::AccessToken() != bearer; }, 300));
    EXPECT_TRUE(CloudController::isLogin());
    EXPECT_NE(ReadText(signinFile), kept);
    EXPECT_EQ(Mode(signinFile), 0600);
    EXPECT_TRUE(ReadBackup());
    EXPECT_EQ(Count("the access token was refused"), 0);
}

TEST_F(TokenRenewal, ARefusedRenewalSignsOutWithOneLogLine)
{
    httplib::Client client(service.Url());
    const auto revoked = client.Post("/oauth/revoke", httplib::Params { { "token", ReadText(signinFile) } });
    ASSERT_TRUE(revoked && revoked->status == 200);
    LetTheAccessTokenRunOut();
    EXPECT_FALSE(ReadBackup());
    EXPECT_FALSE(CloudController::isLogin());
    EXPECT_TRUE(CloudController::AccessToken().empty());
    EXPECT_FALSE(std::filesystem::exists(signinFile));
    EXPECT_EQ(Count("the service refused the kept sign-in: signed out"), 1);
    EXPECT_EQ(AppServiceController::instance->LastRequests()["GetUserBackUpData"]["status"], 401);
}

TEST_F(TokenRenewal, ARenewalThatCannotReachTheServiceKeepsTheSignInForAnotherTry)
{
    const std::string kept = ReadText(signinFile);
    service.Stop();
    // Past the renewal on the game's clock (half the lifetime), and the refused connection.
    game->RunFrames(kLifetimeSeconds * 60 * 3 / 2);
    EXPECT_TRUE(CloudController::isLogin());
    EXPECT_FALSE(CloudController::AccessToken().empty());
    EXPECT_EQ(ReadText(signinFile), kept);
    EXPECT_EQ(Count("error => CloudController.RenewAccessToken()"), 1);
    EXPECT_EQ(Count("signed out"), 0);
}
