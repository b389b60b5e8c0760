/*
 * Runs the headless game binary against a loopback ReplyServer and checks its online behaviour:
 * reachability, version check, notices and the shop request. A test sets replies by path, runs a
 * script of "frames" and "dump" commands, and compares the dumps with the requests the server
 * recorded. Dumps starts a new process for each call; one test keeps a single runner alive so that
 * its server can vanish and return between commands. Runs within a test share a data directory,
 * which lets preferences be prepared before the game starts.
 */
#include "ReplyServer.h"

#include "app/RunnerProcess.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "store/PlayerPrefs_Config.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// Initialised before any test runs. The game processes inherit this environment: without the proxy
// variables their requests go straight to the loopback server, and the secret is the one the shop
// test expects in its header.
const bool kEnvironment = [] {
    for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    unsetenv("TUMBLESHOT_SERVICE_URL");
    setenv("TUMBLESHOT_CLIENT_SECRET", "Secret123OfTheGamesClientTests456789", 1);
    return true;
}();

const char* kVersion = "/api/v1/version";
const char* kNotices = "/api/v1/ranking/user/main";

// The real game binary, headless, pointed at a loopback server.
class OnlineRunner : public ::testing::Test {
protected:
    // Every test starts with a server that reports itself healthy, so a test about another path
    // need not set this up.
    OnlineRunner() { server.Set("/health", { 200, R"({"status":"ok"})" }); }

    std::vector<std::string> Args(std::vector<std::string> extra) const
    {
        // The data directory is the same for all runs of a test and must match the one
        // SetPreference writes to. Extra arguments follow the defaults.
        std::vector<std::string> args = { "--data-dir", (_folder.Path() / "data").string(), "--lang", "en" };
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    // The dump lines of a script run against the server (or against `service`).
    std::vector<nlohmann::json> Dumps(const std::string& script, std::vector<std::string> extra = {})
    {
        // "quit" is added here, so a script must end with a line break and need not stop the game
        // itself.
        const auto result = RunnerProcess::Run(Args(std::move(extra)), script + "quit\n", _folder.Path() / "stderr");
        EXPECT_TRUE(result.exit.exited && result.exit.code == 0) << result.errors.substr(0, 2000);
        std::vector<nlohmann::json> dumps;
        for (const std::string& line : result.lines) {
            nlohmann::json dump = nlohmann::json::parse(line, nullptr, false);
            // Lines that are not a JSON object are dropped, so other output does not count as a
            // dump. The callers check the number of dumps before they index into them.
            if (dump.is_object())
                dumps.push_back(std::move(dump));
        }
        return dumps;
    }
    std::vector<std::string> WithService(std::vector<std::string> extra = {}) const
    {
        extra.insert(extra.begin(), { "--service", server.Url() });
        return extra;
    }
    void SetPreference(std::string_view key, std::string_view value)
    {
        PreferenceStore store;
        // The preferences are written before the game's first run, when this folder does not exist
        // yet.
        std::filesystem::create_directories(_folder.Path() / "data" / "config");
        store.Open(_folder.Path() / "data" / "config" / "prefs");
        store.SetString(key, value);
    }

    // The alert with that code name is queued or on screen (its English title shown).
    static bool ShowsAlert(const nlohmann::json& dump, const std::string& name, const std::string& title)
    {
        const auto& alerts = dump["alerts"];
        if (std::find(alerts.begin(), alerts.end(), name) != alerts.end())
            return true;
        for (const auto& [object, text] : dump["labels"].items())
            if (text == title)
                return true;
        return false;
    }

    ReplyServer server;

private:
    TempFolder _folder;
};

} // namespace

TEST_F(OnlineRunner, TheVersionCheckDecidesBetweenAnUpdateAlertAndTheNotices)
{
    struct VersionCase {
        const char* name;
        ReplyServer::Reply version;
        const char* alert; // code name, or null for none
        const char* title;
        // Whether the game goes on to ask for the notices after this version reply.
        bool notices;
    };
    const VersionCase cases[] = {
        { "no update", { 200, R"({"data":{"app":{"update":false,"force":false}}})" }, nullptr, nullptr, true },
        { "recommended", { 200, R"({"data":{"app":{"update":true,"force":false}}})" }, "Recommended_Update",
            "New version is Available", false },
        { "forced", { 200, R"({"data":{"app":{"update":true,"force":true}}})" }, "Force_Update", "Update is Available",
            false },
        { "error status read as a reply", { 503, R"({"data":{"app":{"update":true,"force":true}}})" }, "Force_Update",
            "Update is Available", false },
        { "not JSON", { 200, "<html>" }, nullptr, nullptr, false },
        { "no data.app", { 200, R"({"result":"ok"})" }, nullptr, nullptr, false },
    };
    // The same for every row, so whether notices are fetched depends on the version reply alone.
    server.Set(kNotices,
        { 200,
            R"({"reason":"popup","force":false,"popup":[{"id":3,"url":"http://127.0.0.1:9/notice/3"},{"id":5,"url":"http://127.0.0.1:9/notice/5"}]})" });
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set(kVersion, c.version);
        // The server and its record of requests live through all rows, so each row compares with
        // the count before its own run.
        const size_t noticesBefore = server.RequestsTo(kNotices).size();
        const auto dumps = Dumps("frames 20\ndump\n", WithService());
        ASSERT_EQ(dumps.size(), 1u);
        const nlohmann::json& dump = dumps[0];
        EXPECT_TRUE(dump["online"]["reachable"]);
        EXPECT_FALSE(ShowsAlert(dump, "Network_NotReachable", "Network Connection Failed"));
        if (c.alert) {
            EXPECT_TRUE(ShowsAlert(dump, c.alert, c.title)) << dump.dump();
        }
        EXPECT_EQ(server.RequestsTo(kNotices).size(), noticesBefore + (c.notices ? 1 : 0));
        // Without a request the list stays null, which is different from an empty list.
        EXPECT_EQ(dump["noticeList"], c.notices ? nlohmann::json::array({ 3, 5 }) : nlohmann::json(nullptr));
    }
}

TEST_F(OnlineRunner, NoticesWithSuccessAlsoRaiseTheUpdateAlert)
{
    // Says that no update is needed, so the update alert below can come only from the notices
    // reply.
    server.Set(kVersion, { 200, R"({"data":{"app":{"update":false,"force":false}}})" });
    server.Set(kNotices,
        { 200, R"({"reason":"success","force":false,"popup":[{"id":8,"url":"http://127.0.0.1:9/notice/8"}]})" });
    const auto dumps = Dumps("frames 20\ndump\n", WithService());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["noticeList"], nlohmann::json::array({ 8 }));
    EXPECT_TRUE(ShowsAlert(dumps[0], "Recommended_Update", "New version is Available"));
    const auto sent = server.RequestsTo(kNotices);
    ASSERT_EQ(sent.size(), 1u);
    // No platform is passed on the command line, which is why the request names the Linux player.
    const nlohmann::json body = nlohmann::json::parse(sent[0].body);
    EXPECT_EQ(body["RuntimePlatform"], "LinuxPlayer");
    EXPECT_EQ(body["lang"], "en");
    EXPECT_EQ(body["token"], "");
}

TEST_F(OnlineRunner, NoticesClosedForTheDayStayHiddenFor24HoursOnTheGamesClock)
{
    server.Set(kVersion, { 200, R"({"data":{"app":{"update":false,"force":false}}})" });
    server.Set(kNotices,
        { 200,
            R"({"reason":"popup","popup":[{"id":3,"url":"http://127.0.0.1:9/notice/3"},{"id":7,"url":"http://127.0.0.1:9/notice/7"},{"id":12,"url":"http://127.0.0.1:9/notice/12"}]})" });
    const std::pair<const char*, nlohmann::json> cases[] = {
        { "2026-05-10T12:00:00Z", nlohmann::json::array({ 7 }) }, // 23 hours after the close
        { "2026-05-10T13:00:00Z", nlohmann::json::array({ 3, 7, 12 }) }, // 24 hours after
    };
    // The game's clock is set by "--now", so the outcome does not depend on the real time. At
    // exactly 24 hours the notices are already back, so the limit itself counts as expired.
    for (const auto& [now, shown] : cases) {
        SCOPED_TRACE(now);
        // The ids are joined by an underscore, here 3 and 12, which leaves only 7 on show. Both
        // values are written again for each row, so no row depends on what the run before left
        // behind.
        SetPreference(PlayerPrefs_Config::TodayClose, "3_12");
        SetPreference(PlayerPrefs_Config::TodayCloseTime, "05/09/2026 13:00:00");
        const auto dumps = Dumps("frames 20\ndump\n", WithService({ "--now", now }));
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_EQ(dumps[0]["noticeList"], shown);
    }
}

TEST_F(OnlineRunner, BrokenRepliesNeverStopTheFrames)
{
    // The last reply sets the flag that makes the server hold the request open. The 10 MB one is
    // valid JSON, but its "data" is a string and has no version in it.
    const std::pair<const char*, ReplyServer::Reply> cases[] = {
        { "not JSON", { 200, "\x01\x02not json" } },
        { "HTTP 500", { 500, "Internal Server Error" } },
        { "10 MB", { 200, "{\"data\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}" } },
        { "never answers", { 200, "", true } },
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        server.Set(kVersion, reply);
        const auto dumps = Dumps("frames 5\ndump\nframes 120\ndump\n", WithService());
        ASSERT_EQ(dumps.size(), 2u);
        // Exactly 120 frames must lie between the two dumps, whatever the reply was still doing at
        // that time.
        EXPECT_EQ(dumps[1]["frame"].get<int>() - dumps[0]["frame"].get<int>(), 120);
        // Only the version path is broken. /health still answers, so the game must not count as
        // offline.
        EXPECT_TRUE(dumps[1]["online"]["reachable"]);
        EXPECT_EQ(dumps[1]["noticeList"], nullptr);
    }
}

// Three runs separate the two sources: forced off with a healthy server, forced on with no service
// at all, and neither, where the game reports itself unreachable.
TEST_F(OnlineRunner, TheForcedNetworkAnswerWinsOverTheService)
{
    server.Set(kVersion, { 200, R"({"data":{"app":{"update":false}}})" });
    const auto offline = Dumps("frames 20\ndump\n", WithService({ "--network", "off" }));
    ASSERT_EQ(offline.size(), 1u);
    EXPECT_FALSE(offline[0]["online"]["reachable"]);
    EXPECT_TRUE(ShowsAlert(offline[0], "Network_NotReachable", "Network Connection Failed"));

    const auto forcedOn = Dumps("frames 20\ndump\n", { "--network", "on" });
    ASSERT_EQ(forcedOn.size(), 1u);
    EXPECT_TRUE(forcedOn[0]["online"]["reachable"]);
    EXPECT_FALSE(ShowsAlert(forcedOn[0], "Network_NotReachable", "Network Connection Failed"));

    const auto measured = Dumps("frames 20\ndump\n");
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_FALSE(measured[0]["online"]["reachable"]);
}

TEST_F(OnlineRunner, AServiceThatStopsAnsweringMakesTheGameOfflineAndBackOnline)
{
    // Held by pointer so that it can be destroyed and created again while the game keeps running.
    auto service = std::make_unique<ReplyServer>();
    service->Set("/health", { 200, "{}" });
    const int port = service->Port();
    TempFolder logs;
    RunnerProcess runner(Args({ "--service", service->Url() }), logs.Path() / "stderr");
    ASSERT_TRUE(runner.started());
    // Reading the dump's line is what waits until the frames have run, so the server may be
    // changed as soon as this returns.
    const auto reachableAfter = [&runner](int frames) {
        runner.Send("frames " + std::to_string(frames));
        runner.Send("dump");
        const std::optional<std::string> line = runner.ReadLine();
        const nlohmann::json dump = nlohmann::json::parse(line.value_or("{}"), nullptr, false);
        return dump.is_object() && dump["online"]["reachable"] == true;
    };
    EXPECT_TRUE(reachableAfter(5));
    service.reset();
    // The test allows 660 frames for the change to show, both when the server goes and when it
    // returns.
    EXPECT_FALSE(reachableAfter(11 * 60));
    service = std::make_unique<ReplyServer>(port);
    // The runner was given the address once, at its start, so a server on another port would never
    // be found.
    ASSERT_EQ(service->Port(), port);
    // The new server knows none of the old one's replies, so the health answer has to be set
    // again.
    service->Set("/health", { 200, "{}" });
    EXPECT_TRUE(reachableAfter(11 * 60));
    runner.Send("quit");
    runner.Wait();
}

TEST_F(OnlineRunner, TheShopRequestCarriesTheEncodedIdAndTheSecretAndAnUnreadableReplyRaisesItsAlert)
{
    struct ShopCase {
        const char* name;
        ReplyServer::Reply reply;
        bool readable;
    };
    // The activation is a number written as text and still counts as readable, unlike the "yes"
    // below. The row with status 500 carries this same body, so there the status alone makes it
    // unreadable, whereas the version check above accepts a 503.
    const char* shop = R"({"data":{"shop":{"activated":"2"},"reward":{"notice":{}}}})";
    const ShopCase cases[] = {
        { "readable", { 200, shop }, true },
        { "error status", { 500, shop }, false },
        { "not JSON", { 200, "<html>" }, false },
        { "no activation", { 200, R"({"data":{"shop":{},"reward":{"notice":{}}}})" }, false },
        { "activation not a number", { 200, R"({"data":{"shop":{"activated":"yes"},"reward":{"notice":{}}}})" },
            false },
        { "notice without its texts", { 200, R"({"data":{"shop":{"activated":1},"reward":{"notice":{"urgency":1}}}})" },
            false },
    };
    // Slash, space and ampersand would each change the query if sent as they are; encoded they
    // become %2F, %20 and %26.
    setenv("TUMBLESHOT_ADVERTISING_ID", "a/b c&d", 1);
    for (const ShopCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/api/v1/shop", c.reply);
        // Looked up with the full query, so a request with a wrongly encoded id would not be
        // counted and the row would fail.
        const size_t before = server.RequestsTo("/api/v1/shop?adid=a%2Fb%20c%26d").size();
        const auto dumps = Dumps("frames 30\ndump\n", WithService({ "--platform", "android", "--lang", "ko" }));
        ASSERT_EQ(dumps.size(), 1u);
        const auto requests = server.RequestsTo("/api/v1/shop?adid=a%2Fb%20c%26d");
        ASSERT_EQ(requests.size(), before + 1);
        const auto& headers = requests.back().headers;
        // The header must be there exactly once, with the value set for the whole process at the
        // top.
        EXPECT_EQ(headers.count("x-velm-client-secret"), 1u);
        EXPECT_EQ(headers.find("x-velm-client-secret")->second, "Secret123OfTheGamesClientTests456789");
        EXPECT_EQ(dumps[0]["smartShop"]["button"], c.readable);
        // Button and alert exclude each other: every row must show exactly one of them.
        EXPECT_EQ(ShowsAlert(dumps[0], "SmartShop_WebRequest_Error", "Network Communication Failure"), !c.readable);
    }
    // Removed so that games started by later tests do not inherit the id.
    unsetenv("TUMBLESHOT_ADVERTISING_ID");
}
