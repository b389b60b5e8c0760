/*
 * Exercises the service as its clients and its operator would: requests go over HTTP, Admin issues
 * operator commands, and replies are checked for status, key order and values. Requests need
 * StartService first, while operator commands work before and after it, so a test can change a
 * running service and read the effect from the next reply. The tests share the fixture's port,
 * database URL and service handle. The whole suite runs on two database engines, which must answer
 * alike.
 */
#include "ServiceTest.h"

#include "store/Store.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using ApiTest = ServiceTest;

namespace {

// Returns the names in iteration order, so comparing them with a list also checks the order of a
// reply. The expected lists are not alphabetical, so this needs a Json type that keeps insertion
// order.
std::vector<std::string> Keys(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

} // namespace

// Asks each route three times: without the secret, with a wrong one and with the right one. One
// path is no route at all, and it too must answer 401 until the secret is given.
TEST_P(ApiTest, EveryApiRouteWantsTheClientSecret)
{
    StartService();
    struct Route {
        const char* method;
        const char* path;
    };
    const Route routes[] = {
        { "POST", "/api/v1/version" },
        { "POST", "/api/v1/ranking/user/main" },
        { "POST", "/api/v1/ranking/user/start" },
        { "POST", "/api/v1/ranking/user/end" },
        { "POST", "/api/v1/ranking/user/setPush" },
        { "POST", "/api/v1/inapp/user/check" },
        { "POST", "/api/v1/inapp/user/info/get" },
        { "POST", "/api/v1/inapp/user/info/set" },
        { "GET", "/api/v1/cloud/auth/bad%zz/user/data" }, // a good id wants a bearer, too
        { "GET", "/api/v1/shop?adid=a1" },
        { "GET", "/api/v1/identity/ready" },
        { "GET", "/api/v1/config" },
        { "POST", "/api/v1/push/register" },
        { "GET", "/api/v1/push/stream?token=none" },
        { "POST", "/api/v1/analytics" },
        { "GET", "/api/v1/not-a-route" },
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.path);
        const bool post = std::string(r.method) == "POST";
        const Reply without = post ? Post(r.path, Json::object(), false) : Get(r.path, false);
        EXPECT_EQ(without.status, 401);
        httplib::Client client("127.0.0.1", _port);
        // One character too many: a comparison that stopped at the length of the secret would
        // accept this value.
        const httplib::Headers wrong { { "x-velm-client-secret", std::string(kSecret) + "x" } };
        const auto wrongReply = post ? client.Post(r.path, wrong, "{}", "application/json") : client.Get(r.path, wrong);
        // Without a connection there is no response to read, so the test must end here.
        ASSERT_TRUE(wrongReply);
        EXPECT_EQ(wrongReply->status, 401);
        const Reply with = post ? Post(r.path, Json::object()) : Get(r.path);
        // Many of these empty bodies lack required members, so another error status is fine as
        // long as it is not 401.
        EXPECT_NE(with.status, 401);
        EXPECT_TRUE(with.body.is_object());
    }
    const Reply health = Get("/health", false);
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.body["status"], "ok");
}

// Parts compare as numbers: client 1.10.0 is newer than 1.2.0 because 10 > 2, though as text it
// would sort first. 1.2 is not older than 1.2.0, and text that is no version asks for no update.
// The force flag shows in a reply only together with an update.
TEST_P(ApiTest, VersionCheckComparesWithTheLatestVersion)
{
    StartService();
    struct Case {
        const char* latest;
        bool forceFlag;
        const char* client;
        bool update;
        bool force;
    };
    const Case cases[] = {
        { "1.2.0", false, "1.1.9", true, false },
        { "1.2.0", true, "1.1.9", true, true },
        { "1.2.0", true, "1.2.0", false, false },
        { "1.2.0", true, "1.2", false, false },
        { "1.2.0", true, "1.10.0", false, false },
        { "1.10", true, "1.9.5", true, true },
        { "2", false, "not a version", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.latest) + " vs " + c.client);
        std::vector<std::string> set { "version", "set", c.latest };
        if (c.forceFlag)
            set.push_back("--force");
        // The service is already running, so the new version has to reach it without a restart.
        Admin(set);
        const Reply r = Post("/api/v1/version", Json { { "app", Json { { "version", c.client } } } });
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(Keys(r.body), (std::vector<std::string> { "result", "code", "message", "data" }));
        const Json& app = r.body["data"]["app"];
        EXPECT_EQ(Keys(app), (std::vector<std::string> { "package", "version", "update", "force", "decrypt_key" }));
        EXPECT_EQ(app["update"], c.update);
        EXPECT_EQ(app["force"], c.force);
        EXPECT_EQ(app["version"], c.latest);
    }
}

TEST_P(ApiTest, VersionCheckWithoutALatestVersionNeverAsksForAnUpdate)
{
    StartService();
    const Reply r = Post("/api/v1/version", Json { { "app", Json { { "version", "0.0.1" } } } });
    EXPECT_EQ(r.body["data"]["app"]["update"], false);
}

TEST_P(ApiTest, MalformedBodiesAreRefusedWithAJsonReply)
{
    StartService();
    struct Case {
        const char* path;
        const char* body;
    };
    const Case cases[] = {
        { "/api/v1/version", "not json" },
        { "/api/v1/version", "[]" },
        { "/api/v1/version", "{\"app\":{}}" },
        { "/api/v1/version", "{\"app\":{\"version\":3}}" },
        { "/api/v1/ranking/user/main", "{\"lang\":7}" },
        { "/api/v1/ranking/user/start", "{\"token\":\"u\",\"score\":-1}" },
        { "/api/v1/ranking/user/end", "{\"token\":\"u\",\"score\":\"3\"}" },
        { "/api/v1/ranking/user/setPush", "{\"token\":5}" },
        { "/api/v1/inapp/user/check", "{" },
        { "/api/v1/inapp/user/info/set",
            "{\"token\":\"u\",\"user_data\":{\"BestScore\":1,\"LastBackupDate\":\"yesterday\"}}" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body);
        // Sent as raw text, because a Json value could not carry broken syntax.
        const Reply r = PostText(c.path, c.body);
        EXPECT_EQ(r.status, 400);
        EXPECT_TRUE(r.body.is_object());
    }
}

TEST_P(ApiTest, NoticesArePopupsUntilAnUpdateIsAnnounced)
{
    // The id is kept for comparison with the reply and for the removal at the end.
    const Json first = Admin({ "notice", "add", "/notice/1", "--link", "https://example.com/a" });
    Admin({ "notice", "add", "https://pages.test/2", "--type", "rect", "--margins", "0.1", "0.2", "0.3", "0.4" });
    Admin({ "notice", "add", "/notice/ko", "--lang", "ko" });
    StartService();
    const Json request { { "token", "" }, { "package", "com.test.game" }, { "RuntimePlatform", "LinuxPlayer" },
        { "appVersion", "1.0.0" }, { "lang", "en" }, { "adid", nullptr }, { "device", "pc" }, { "ip", nullptr },
        { "osVersion", "Linux" } };
    Reply r = Post("/api/v1/ranking/user/main", request);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(Keys(r.body), (std::vector<std::string> { "reason", "force", "popup" }));
    EXPECT_EQ(r.body["reason"], "popup");
    EXPECT_EQ(r.body["force"], false);
    ASSERT_EQ(r.body["popup"].size(), 2u);
    const Json& one = r.body["popup"][0];
    EXPECT_EQ(
        Keys(one), (std::vector<std::string> { "id", "url", "link", "popupType", "left", "top", "right", "bottom" }));
    EXPECT_EQ(one["id"], first["id"]);
    // A notice given as a path gets the service's base URL in front; a full URL, like that of the
    // second notice, stays unchanged.
    EXPECT_EQ(one["url"], "http://service.test/notice/1");
    EXPECT_EQ(one["link"], "https://example.com/a");
    EXPECT_EQ(one["popupType"], "square");
    const Json& two = r.body["popup"][1];
    EXPECT_EQ(two["url"], "https://pages.test/2");
    EXPECT_EQ(two["link"], nullptr);
    EXPECT_EQ(two["popupType"], "rect");
    // The margins 0.1 0.2 0.3 0.4 fill left, top, right and bottom in that order.
    EXPECT_DOUBLE_EQ(two["left"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(two["bottom"].get<double>(), 0.4);

    Json korean = request;
    korean["lang"] = "ko";
    // The two notices without a language plus the Korean one make three.
    EXPECT_EQ(Post("/api/v1/ranking/user/main", korean).body["popup"].size(), 3u);

    struct Case {
        std::vector<std::string> announce;
        const char* reason;
        bool force;
    };
    // The setting lasts from row to row. In the last one --force comes with off, and force must be
    // false because no update is announced.
    const Case cases[] = {
        { { "notice", "announce-update", "on" }, "success", false },
        { { "notice", "announce-update", "on", "--force" }, "success", true },
        { { "notice", "announce-update", "off", "--force" }, "popup", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        Admin(c.announce);
        r = Post("/api/v1/ranking/user/main", request);
        EXPECT_EQ(r.body["reason"], c.reason);
        EXPECT_EQ(r.body["force"], c.force);
        EXPECT_EQ(r.body["popup"].size(), 2u);
    }

    Admin({ "notice", "remove", std::to_string(first["id"].get<int>()) });
    EXPECT_EQ(Post("/api/v1/ranking/user/main", request).body["popup"].size(), 1u);
    EXPECT_NE(AdminStatus({ "notice", "remove", std::to_string(first["id"].get<int>()) }), 0);
    // Three added and one removed leave two: the list, unlike the English reply above, includes
    // the Korean notice.
    EXPECT_EQ(Admin({ "notice", "list" }).size(), 2u);
}

TEST_P(ApiTest, NoticeReplyWithoutNoticesIsAnEmptyPopupList)
{
    StartService();
    const Reply r = Post("/api/v1/ranking/user/main", Json { { "token", "" }, { "lang", "en" } });
    EXPECT_EQ(r.body["reason"], "popup");
    EXPECT_EQ(r.body["popup"], Json::array());
}

TEST_P(ApiTest, PushTokensAreStoredAndAnEmptyOneReplacesTheOld)
{
    StartService();
    const Session u1 = SignIn("u1");
    struct Case {
        std::string user;
        const char* pushToken;
        const char* reason;
    };
    // Order matters: the empty token has to come after token-1 to show that it replaces it. The
    // row without a user fails through its reason, while the status stays 200.
    const Case cases[]
        = { { u1.userId, "token-1", "success" }, { u1.userId, "", "success" }, { "", "token-2", "failed" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user + "/" + c.pushToken);
        const Reply r = PostAs(u1, "/api/v1/ranking/user/setPush",
            Json { { "token", c.user }, { "package", "com.test.game" }, { "push_token", c.pushToken } });
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body["reason"], c.reason);
    }
    const auto store = Store::Open(_dbUrl);
    // An optional holding an empty string means a token was stored and is empty; nullopt means
    // nothing was stored.
    EXPECT_EQ(store->PushToken(u1.userId, "com.test.game"), std::optional<std::string>(""));
    EXPECT_EQ(store->PushToken("", "com.test.game"), std::nullopt);
}

// The type of activated survives from command line to reply: 1 returns as a number, a quoted 1 as
// a string, and many, which is not JSON, as text. Unknown and empty ids get 0 and an empty notice.
TEST_P(ApiTest, ShopStateFollowsTheOperator)
{
    Admin({ "shop", "set", "ad-1", "--activated", "1", "--notice", "Sale", "Half price", "--urgency", "1" });
    Admin({ "shop", "set", "ad-2", "--activated", "\"1\"" });
    Admin({ "shop", "set", "ad-3", "--activated", "many" });
    StartService();
    struct Case {
        const char* query;
        Json activated;
        Json notice;
    };
    const Case cases[] = {
        { "ad-1", 1, Json { { "urgency", 1 }, { "title", "Sale" }, { "msg", "Half price" } } },
        { "ad-2", "1", Json::object() },
        { "ad-3", "many", Json::object() },
        { "unknown", 0, Json::object() },
        { "", 0, Json::object() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Reply r = Get(std::string("/api/v1/shop?adid=") + c.query);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["data"]["shop"]["activated"], c.activated);
        EXPECT_EQ(r.body["data"]["reward"]["notice"], c.notice);
    }
    // Leaving adid out is an error, although an empty one is accepted above. In the next request
    // %0A decodes to a line feed, which is refused.
    EXPECT_EQ(Get("/api/v1/shop").status, 400);
    EXPECT_EQ(Get("/api/v1/shop?adid=a%0Ab").status, 400);
}

TEST_P(ApiTest, LargeBodiesAndFastClientsAreHeldBack)
{
    Admin({ "config", "set", "rate-limit", "2" });
    StartService();
    // These 102400 blanks are not valid JSON either, so 413 rather than 400 shows that size is
    // judged before content.
    const Reply large = PostText("/api/v1/version", std::string(100 * 1024, ' '));
    EXPECT_EQ(large.status, 413);
    EXPECT_EQ(large.body["result"], "failed");
    int limited = 0;
    // Each comparison adds 0 or 1. How many of the 20 requests are refused depends on their speed,
    // so the test asks for at least one.
    for (int i = 0; i < 20; ++i)
        limited += Post("/api/v1/version", Json { { "app", Json { { "version", "1" } } } }).status == 429;
    EXPECT_GT(limited, 0);
    EXPECT_EQ(Get("/health", false).status, 200);
}

// Splits one request around SIGTERM, which takes a plain socket, as an HTTP client would send it
// whole. The service must answer it, exit with 0 and then take no connection.
TEST_P(ApiTest, SigtermLetsTheRequestInFlightFinish)
{
    StartService();
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(_port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string body = R"({"app":{"version":"1.0.0"}})";
    // Content-Length announces all 27 body bytes though only 5 are sent at first, so the server
    // must wait for 22 more. Connection: close makes it hang up after the reply, which ends the
    // read loop below.
    const std::string head = "POST /api/v1/version HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                             "Content-Type: application/json\r\nx-velm-client-secret: "
        + std::string(kSecret) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    // Half the request, the stop signal, then the rest: the reply must still come.
    const std::string first = head + body.substr(0, 5);
    // With MSG_NOSIGNAL a closed connection makes send fail instead of raising SIGPIPE, which
    // would kill the test program.
    ASSERT_EQ(send(s, first.data(), first.size(), MSG_NOSIGNAL), static_cast<ssize_t>(first.size()));
    // Gives the service time to start reading; a signal sent at once might find no request in
    // flight.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    _service->Signal(SIGTERM);
    // Lets the shutdown begin before the body is complete, or the request might be over before the
    // signal took effect.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::string rest = body.substr(5);
    ASSERT_EQ(send(s, rest.data(), rest.size(), MSG_NOSIGNAL), static_cast<ssize_t>(rest.size()));
    std::string reply;
    char chunk[4096];
    // The reply may come in pieces; recv returns 0 once the server closes and -1 on an error, and
    // both end the loop.
    for (ssize_t n; (n = recv(s, chunk, sizeof chunk, 0)) > 0;)
        reply.append(chunk, static_cast<size_t>(n));
    close(s);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    EXPECT_NE(reply.find("\"update\""), std::string::npos);
    EXPECT_EQ(StopService(), 0);
    // Stopped: no new connection is taken.
    EXPECT_EQ(Get("/health", false).status, -1);
}

// EngineName labels each run, so a failure shows which engine it belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, ApiTest, testing::Values("sqlite", "postgresql"), EngineName);
