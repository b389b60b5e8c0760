/*
 * Runs the game against a real service process and checks both sides: what the game shows or
 * stores, and what the service's admin commands report. ServiceRunner starts the headless game as
 * a separate process for each dump, while ServiceGame and the week test run the game in this
 * process and drive it frame by frame. The in-process tests share static state, namely the
 * signed-in user, the preferences and the alert queue, so they reset parts of it between steps.
 * The order is service first, then the game with the service URL in the environment, then the
 * account.
 */
#include "ServiceProcess.h"
#include "app/RunnerProcess.h"
#include "scenarios/GameHarness.h"
#include "scenarios/ScenarioSaves.h"
#include "support/LogCapture.h"

#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/FN.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "popups/PopUpController.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

// No text gives a null value and malformed text a discarded one, so parsing itself never throws.
// Indexing the null result by name yields null again, which then fails in the caller's comparison.
nlohmann::json Json(const std::optional<std::string>& text)
{
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// The headless game against the real service, one script at a time.
class ServiceRunner : public ::testing::Test {
protected:
    // Runs one complete game process for 30 frames and returns the last line it printed, parsed as
    // JSON. Calls within a test use the same data folder, so what one run saves is there for the
    // next. A failed run is reported but does not end the test, since a fatal assertion cannot be
    // used in a function that returns a value.
    nlohmann::json Dump(std::vector<std::string> extra = {})
    {
        std::vector<std::string> args
            = { "--data-dir", (_folder.Path() / "game").string(), "--lang", "en", "--service", service.Url() };
        args.insert(args.end(), extra.begin(), extra.end());
        const auto result = RunnerProcess::Run(args, "frames 30\ndump\nquit\n", _folder.Path() / "stderr");
        EXPECT_TRUE(result.exit.exited && result.exit.code == 0) << result.errors.substr(0, 2000);
        return result.lines.empty() ? nlohmann::json() : nlohmann::json::parse(result.lines.back(), nullptr, false);
    }
    // Writes into the folder that Dump hands to the game, so call it before Dump. The directories
    // are created here because no game may have run yet, and the store is local, so it is gone
    // before the game process starts.
    void SetPreference(std::string_view key, std::string_view value)
    {
        PreferenceStore store;
        std::filesystem::create_directories(_folder.Path() / "game" / "config");
        store.Open(_folder.Path() / "game" / "config" / "prefs");
        store.SetString(key, value);
    }
    // An alert counts whether it still waits in the queue or is already on screen, where only its
    // title label gives it away. The dump must contain both "alerts" and "labels", because
    // indexing a const value does not add a missing key.
    static bool Shows(const nlohmann::json& dump, const std::string& alert, const std::string& title)
    {
        for (const auto& queued : dump["alerts"])
            if (queued == alert)
                return true;
        for (const auto& [object, text] : dump["labels"].items())
            if (text == title)
                return true;
        return false;
    }

    TempFolder _folder;
    // Declared after the folder because it is built from its path; members are destroyed in
    // reverse, so the service goes before its folder.
    ServiceProcess service { _folder.Path() };
};

// The whole game in this process with a signed-in user, polling the network every frame as
// the runner does, against the real service.
class ServiceGame : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the URL is known here, and the variable is
    // set before Start builds a game. The destructor removes it so that later tests in this
    // process do not pick it up.
    ServiceGame() { setenv("TUMBLESHOT_SERVICE_URL", service.Url().c_str(), 1); }
    ~ServiceGame() override
    {
        unsetenv("TUMBLESHOT_SERVICE_URL");
        CloudController::Reset();
    }

    // A real account of the service, signed in as the game would be.
    ServiceProcess::Account SignIn(const std::string& name)
    {
        // A failed sign-in is recorded as a test failure, and the caller then gets an empty
        // account.
        const auto account = service.SignIn(name);
        EXPECT_TRUE(account) << "no sign-in for " << name;
        return account.value_or(ServiceProcess::Account {});
    }
    static void Use(const ServiceProcess::Account& account)
    {
        CloudController::SetUser(account.userId, account.email, account.accessToken);
    }
    // Returns a running game with the account in place. The frames after the identity part is
    // ready let its "nobody signed in" report pass; setting the user earlier would let that report
    // replace it.
    std::unique_ptr<GameHarness> Start(GameHarness::Options options, const ServiceProcess::Account& account)
    {
        auto game = std::make_unique<GameHarness>(options);
        game->WaitForRepliesEachFrame();
        // The game reports nobody signed in once the identity part is ready (no kept sign-in in
        // a fresh folder); the account comes after that.
        EXPECT_TRUE(game->RunUntil([] { return CloudController::dependencyStatus() == 0; }, 300));
        game->RunFrames(5);
        Use(account);
        AppServiceController::instance->IsNewDBInit = true;
        return game;
    }
    // The default of -1 separates a value that was never stored from a stored 0, which is a valid
    // starting score.
    static int Pref(std::string_view key) { return PreferenceStore::Instance().GetInt(key, -1); }
    // An alert may have left the queue because it was opened, so an open pop-up counts too,
    // whatever its type. Clear the queue before the step under test, or an older alert answers for
    // it.
    static bool Queued(AlertPopUpType type)
    {
        if (PopUpController::AlertStackList)
            for (const AlertInfo& info : *PopUpController::AlertStackList)
                if (info.Type == type)
                    return true;
        return PopUpController::_IsPopUpOpened();
    }

    LogCapture log;
    TempFolder _folder;
    ServiceProcess service { _folder.Path() };
};

} // namespace

TEST_F(ServiceRunner, VersionAndNoticesFollowWhatTheOperatorSet)
{
    ASSERT_FALSE(service.Url().empty());
    // The ids come from the service's reply, so the later comparisons do not assume how it numbers
    // notices.
    const auto first = Json(service.Admin({ "notice", "add", service.Url() + "/notice/a" }))["id"];
    const auto second = Json(service.Admin({ "notice", "add", service.Url() + "/notice/b" }))["id"];

    ASSERT_TRUE(service.Admin({ "version", "set", "1.0.0" }));
    nlohmann::json dump = Dump();
    EXPECT_TRUE(dump["online"]["reachable"]);
    EXPECT_FALSE(Shows(dump, "Network_NotReachable", "Network Connection Failed"));
    EXPECT_EQ(dump["noticeList"], nlohmann::json::array({ first, second }));

    // Announcing an update adds the recommendation while the notices stay. A newer version further
    // down gives the same alert but leaves the notice list null.
    ASSERT_TRUE(service.Admin({ "notice", "announce-update", "on" }));
    dump = Dump();
    EXPECT_EQ(dump["noticeList"], nlohmann::json::array({ first, second }));
    EXPECT_TRUE(Shows(dump, "Recommended_Update", "New version is Available"));
    // Switched off again so that the next recommendation can only come from the version number.
    ASSERT_TRUE(service.Admin({ "notice", "announce-update", "off" }));

    ASSERT_TRUE(service.Admin({ "version", "set", "2.0.0" }));
    dump = Dump();
    EXPECT_TRUE(Shows(dump, "Recommended_Update", "New version is Available"));
    EXPECT_EQ(dump["noticeList"], nullptr);

    ASSERT_TRUE(service.Admin({ "version", "set", "2.0.0", "--force" }));
    dump = Dump();
    EXPECT_TRUE(Shows(dump, "Force_Update", "Update is Available"));
    EXPECT_EQ(dump["noticeList"], nullptr);
}

TEST_F(ServiceRunner, NoticesClosedForTheDayComeBackAfter24Hours)
{
    ASSERT_FALSE(service.Url().empty());
    const auto first = Json(service.Admin({ "notice", "add", service.Url() + "/notice/a" }))["id"];
    const auto second = Json(service.Admin({ "notice", "add", service.Url() + "/notice/b" }))["id"];
    ASSERT_TRUE(service.Admin({ "version", "set", "1.0.0" }));
    // The close time is 9 May 13:00. At 12:00 the next day 23 hours have passed and the first
    // notice stays hidden; at 13:00 it is 24 hours and both return.
    const std::pair<const char*, nlohmann::json> cases[] = {
        { "2026-05-10T12:00:00Z", nlohmann::json::array({ second }) },
        { "2026-05-10T13:00:00Z", nlohmann::json::array({ first, second }) },
    };
    for (const auto& [now, shown] : cases) {
        SCOPED_TRACE(now);
        // Written again in each round, because both runs use one data folder and the first could
        // have changed the values.
        SetPreference(PlayerPrefs_Config::TodayClose, std::to_string(first.get<int>()));
        SetPreference(PlayerPrefs_Config::TodayCloseTime, "05/09/2026 13:00:00");
        EXPECT_EQ(Dump({ "--now", now })["noticeList"], shown);
    }
}

// Follows two users through the copy of an earlier record, a resumed game and the backup at its
// end. The game resumes at 79 and ends at 80, so a stored 120 stays the best while a stored 50 is
// replaced by 80.
TEST_F(ServiceGame, APlayedGameReportsItsStartAndFinalScoreAndBacksUpTheBest)
{
    ASSERT_FALSE(service.Url().empty());
    struct BackupCase {
        const char* user;
        int stored; // in the earlier store, copied at the first sign-in
        int both; // best score on the device and in the store afterwards
    };
    for (const BackupCase& c :
        { BackupCase { "player-120@example.com", 120, 120 }, BackupCase { "player-50@example.com", 50, 80 } }) {
        SCOPED_TRACE(c.user);
        const ServiceProcess::Account account = SignIn(c.user);
        // The earlier record has to exist before AppStart, which is what copies it.
        ASSERT_TRUE(
            service.Admin({ "earlier", "set", account.userId, std::to_string(c.stored), "01/02/2026 03:04:05" }));
        GameHarness::Options options
            = ScenarioSaves::Resuming(ScenarioSaves::SavedGame(79, 3, 4.5f, { { 0, 1, 200 } }, {}));
        // Lower than either stored score and the final 80, so the device's old best cannot decide
        // the result.
        options.bestScore = 20;
        auto game = Start(options, account);
        // The sign-in start copies the earlier record into the backup store.
        bool started = false;
        AppServiceController::instance->AppStart([&started] { started = true; });
        ASSERT_TRUE(game->RunUntil([&] { return started; }, 300));
        // The push stream stays open, so the copy's own write is what is waited for.
        ASSERT_TRUE(game->RunUntil(
            [] {
                // The presence check comes first because the snapshot is const and must not be
                // indexed by a missing key. Any outcome but "waiting" ends the wait, even a
                // failure; the check of the service's own data below tells whether the copy
                // arrived.
                const auto requests = AppServiceController::instance->LastRequests();
                return requests.contains("SetUserBackUpData") && requests["SetUserBackUpData"]["outcome"] != "waiting";
            },
            300));
        game->RunFrames(10);
        const nlohmann::json copied = Json(service.Admin({ "backup", "get", account.userId }))["backups"];
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(copied[0]["BestScore"], c.stored);
        // The account came after the resumed game's start: its start is sent again, as the identity
        // layer's sign-in callback does.
        AppServiceController::instance->RankingScore(nullptr, Pref(PlayerPrefs_Config::StartRankingScore), true);
        // The start must be confirmed before the shot that ends the game, since the service
        // refuses a final score without a start.
        ASSERT_TRUE(game->RunUntil([] { return Pref(PlayerPrefs_Config::StartRankingScore_Success) == 1; }, 300));
        ASSERT_TRUE(game->RunUntilAiming());
        game->Shoot(90);
        // The backup time becomes non-empty once the backup is done, so it serves as the signal to
        // compare device and service.
        ASSERT_TRUE(game->RunUntil(
            [] { return !PreferenceStore::Instance().GetString(PlayerPrefs_Config::BackupUpdateDateTime).empty(); },
            3000));
        EXPECT_EQ(UserData::_Score_Best(), c.both);
        const nlohmann::json backups = Json(service.Admin({ "backup", "get", account.userId }))["backups"];
        ASSERT_EQ(backups.size(), 1u);
        EXPECT_EQ(backups[0]["BestScore"], c.both);
        // Cleared for the next user: a leftover time would satisfy the wait above before that
        // user's backup had happened.
        PreferenceStore::Instance().SetString(PlayerPrefs_Config::BackupUpdateDateTime, "");
    }
    // Both rows hold 80, also for the user whose best is 120: the ranking takes the score of the
    // game played, not the backed-up best.
    const nlohmann::json ranking = Json(service.Admin({ "ranking", "list" }))["ranking"];
    ASSERT_EQ(ranking.size(), 2u);
    for (const auto& row : ranking)
        EXPECT_EQ(row["best"], 80);
}

TEST_F(ServiceGame, ANewGameStartsAtZeroAndAnEndWithoutAStartIsRefused)
{
    ASSERT_FALSE(service.Url().empty());
    auto game = Start(GameHarness::Options {}, SignIn("player-1@example.com"));
    ASSERT_TRUE(game->Click("_button_Play"));
    ASSERT_TRUE(game->RunUntil([] { return Pref(PlayerPrefs_Config::StartRankingScore_Success) == 1; }, 300));
    // A missing value would read as -1, so this shows that 0 was really stored.
    EXPECT_EQ(Pref(PlayerPrefs_Config::StartRankingScore), 0);

    // Another user, whose start the service never saw.
    Use(SignIn("player-2@example.com"));
    // Drops earlier alerts, so that the wait below does not end on an old one.
    PopUpController::AlertStackList.reset();
    AppServiceController::instance->RankingScore(nullptr, 30, false);
    ASSERT_TRUE(game->RunUntil([] { return Queued(AlertPopUpType::Failed_RankingScore); }, 300));
    // The refused end leaves no row, and neither does the first user's start, which has no final
    // score yet.
    EXPECT_TRUE(Json(service.Admin({ "ranking", "list" }))["ranking"].empty());

    // A user without an e-mail address finishes the sign-in start at once; an empty push token
    // is accepted.
    Use(SignIn("player-3"));
    bool started = false;
    AppServiceController::instance->AppStart([&started] { started = true; });
    // No frame runs between the call and this check, so the callback has to be called inside
    // AppStart itself.
    EXPECT_TRUE(started);
    bool registered = false;
    AppServiceController::instance->Pushtoken(
        [&registered](const UserPushToken_Response& reply) { registered = reply.reason == "success"; }, "");
    EXPECT_TRUE(game->RunUntil([&] { return registered; }, 300));
}

// Two service processes use one folder with clocks two minutes apart, on either side of midnight
// between Sunday and Monday. The start is reported to the first and the final score to the second,
// which must answer that the week is over.
TEST(ServiceWeek, AReportForAnEndedWeekIsExpired)
{
    LogCapture log;
    TempFolder folder;
    // Declared outside the block so that the same game, with its user and its reported start,
    // outlives the first service.
    std::unique_ptr<GameHarness> game;
    {
        ServiceProcess sunday(folder.Path(), "2026-05-10T23:59:00Z");
        ASSERT_FALSE(sunday.Url().empty());
        const auto account = sunday.SignIn("w@example.com");
        ASSERT_TRUE(account);
        // Set only while the game is constructed, then removed, so nothing later in the process
        // inherits the address.
        setenv("TUMBLESHOT_SERVICE_URL", sunday.Url().c_str(), 1);
        game = std::make_unique<GameHarness>();
        unsetenv("TUMBLESHOT_SERVICE_URL");
        game->WaitForRepliesEachFrame();
        ASSERT_TRUE(game->RunUntil([] { return CloudController::dependencyStatus() == 0; }, 300));
        game->RunFrames(5);
        CloudController::SetUser(account->userId, account->email, account->accessToken);
        AppServiceController::instance->RankingScore(nullptr, 0, true);
        ASSERT_TRUE(game->RunUntil(
            [] { return PreferenceStore::Instance().GetInt(PlayerPrefs_Config::StartRankingScore_Success) == 1; },
            300));
    }
    ServiceProcess monday(folder.Path(), "2026-05-11T00:01:00Z");
    ASSERT_FALSE(monday.Url().empty());
    // The game was built with the first service's address, so it has to be pointed at the new
    // process by hand.
    AppServiceController::instance->ServerUri = monday.Url();
    PopUpController::AlertStackList.reset();
    AppServiceController::instance->RankingScore(nullptr, 12, false);
    // Searches the queue for this exact type, so a refusal for a missing start would not pass as
    // an expired week.
    ASSERT_TRUE(game->RunUntil(
        [] {
            if (PopUpController::AlertStackList)
                for (const AlertInfo& info : *PopUpController::AlertStackList)
                    if (info.Type == AlertPopUpType::Expired_Ranking)
                        return true;
            return false;
        },
        300));
    // The signed-in user is static and would otherwise carry over into the next test.
    CloudController::Reset();
}
