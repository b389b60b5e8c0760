#include "RawClient.h"
#include "ServiceTest.h"
#include "core/ServiceClock.h"
#include "routes/CsrfToken.h"

#include <fstream>
#include <sstream>
#include <thread>

using FrontTest = ServiceTest;

namespace {

std::string Head(const std::string& requestLine, const std::string& lines = "")
{
    return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lines + "\r\n";
}

std::string ManyLines(int count)
{
    std::string lines;
    for (int i = 0; i < count; ++i)
        lines += "X-Line-" + std::to_string(i) + ": x\r\n";
    return lines;
}

} // namespace

TEST_P(FrontTest, RequestsOverALimitAreRefusedBeforeTheRestIsRead)
{
    StartService();
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        { "a target over 8 KiB", Head("GET /health?" + std::string(9000, 'q')), "HTTP/1.1 414" },
        { "a request line that never ends", "GET /" + std::string(40000, 'q'), "HTTP/1.1 414" },
        { "150 header lines", Head("GET /health", ManyLines(150)), "HTTP/1.1 431" },
        { "a header line of 20 KiB", Head("GET /health", "X-Big: " + std::string(20000, 'b') + "\r\n"),
            "HTTP/1.1 431" },
        { "a body declared over 64 KiB",
            Head("POST /api/v1/version", "Content-Type: application/json\r\nContent-Length: 70000\r\n")
                + std::string(70000, ' '),
            "HTTP/1.1 413" },
        { "a chunked body over 64 KiB",
            Head("POST /api/v1/version", "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n")
                + "11170\r\n" + std::string(70000, ' ') + "\r\n0\r\n\r\n",
            "HTTP/1.1 413" },
        { "no HTTP at all", "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", "HTTP/1.1 400" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(_port);
        // A second request behind the first must not be read as one.
        client.Send(c.request + Head("GET /health"));
        const std::string reply = client.Reply(std::chrono::seconds(5));
        EXPECT_EQ(reply.rfind(c.status, 0), 0u) << reply.substr(0, 200);
        EXPECT_NE(reply.find("Connection: close"), std::string::npos);
        EXPECT_NE(reply.find("\"result\":\"failed\""), std::string::npos);
        EXPECT_TRUE(client.ClosedWithin(std::chrono::seconds(5)));
    }
    EXPECT_EQ(Get("/health", false).status, 200);
}

TEST_P(FrontTest, AClientThatAsksBeforeSendingItsBodyIsToldToGoOn)
{
    StartService();
    const std::string body = R"({"app":{"version":"1.0.0"}})";
    RawClient client(_port);
    client.Send(Head("POST /api/v1/version",
        std::string("Content-Type: application/json\r\nExpect: 100-continue\r\nx-velm-client-secret: ") + kSecret
            + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
    EXPECT_EQ(client.Until("\r\n\r\n", std::chrono::seconds(5)), "HTTP/1.1 100 Continue\r\n\r\n");
    client.Send(body);
    EXPECT_EQ(client.Reply(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
}

TEST_P(FrontTest, TheClientSecretIsInNoLogLine)
{
    StartService();
    const std::string secretLine = std::string("x-velm-client-secret: ") + kSecret + "\r\n";
    const std::string sends[] = {
        // Past an over-long line, the rest of the head is not taken for requests.
        Head("GET /health", "X-Big: " + std::string(20000, 'b') + "\r\n" + secretLine) + secretLine + "\r\n" + "GET /"
            + kSecret + " HTTP/1.1\r\n\r\n",
        Head("GET /api/v1/config", secretLine),
        Head(std::string("GET /api/v1/shop?adid=") + kSecret, secretLine),
        Head(std::string("GET /") + kSecret),
        secretLine + "\r\n",
    };
    for (const std::string& text : sends) {
        RawClient client(_port);
        client.Send(text);
        client.Reply(std::chrono::seconds(5));
    }
    EXPECT_EQ(Get("/api/v1/config").status, 200);
    ASSERT_EQ(StopService(), 0);
    std::ifstream file(_dir / "service.log");
    std::stringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("GET /api/v1/config 200"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find(kSecret), std::string::npos) << log.str();
}

TEST_P(FrontTest, TextThatIsNotUtf8IsRefusedAndNothingIsStored)
{
    StartService();
    const std::string authorize = AuthorizePath("http://127.0.0.1:40001/callback", Challenge("v"), "st");
    const PageReply page = GetPage(authorize);
    const std::string form
        = "response_type=code&client_id=tumbleshot&redirect_uri=http%3A%2F%2F127.0.0.1%3A40001%2Fcallback"
          "&code_challenge="
        + Challenge("v") + "&code_challenge_method=S256&state=st&provider=google.com&action=signin&password=pw&csrf="
        + CsrfOf(page) + "&name=";
    struct Case {
        const char* what;
        std::string request;
    };
    auto post
        = [](const std::string& path, const std::string& type, const std::string& body, const std::string& more = "") {
              return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-velm-client-secret: " + kSecret
                  + "\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + more
                  + "\r\n" + body;
          };
    const Case cases[] = {
        { "a lone byte in a path segment", Head("GET /myPageForm/com.test.game/%FF") },
        { "an overlong NUL in a query", Head("GET /api/v1/shop?adid=%C0%80", "x-velm-client-secret: s\r\n") },
        { "beyond U+10FFFF in a query", Head("GET /rankingList/pkg/u?lang=%F4%90%80%80") },
        { "a surrogate in a form field",
            post("/oauth/authorize", "application/x-www-form-urlencoded", form + "%ED%A0%80",
                "Cookie: " + CookieOf(page) + "\r\n") },
        { "an overlong in a form field",
            post("/oauth/authorize", "application/x-www-form-urlencoded", form + "%E0%80%AF",
                "Cookie: " + CookieOf(page) + "\r\n") },
        { "raw bytes in a JSON body",
            post("/api/v1/push/register", "application/json", "{\"installation\":\"\xC0\x80\"}") },
        { "a surrogate in a JSON body",
            post("/api/v1/analytics", "application/json",
                "{\"events\":[{\"name\":\"\xED\xA0\x80\",\"time\":\"2026-12-23T11:00:00Z\"}]}") },
        { "an escaped lone surrogate in a JSON body",
            post("/api/v1/push/register", "application/json", R"({"installation":"\ud800"})") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(_port);
        client.Send(c.request);
        const std::string reply = client.Reply(std::chrono::seconds(5));
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply.substr(0, 300);
    }
    EXPECT_TRUE(Admin({ "account", "list" }).empty());
    EXPECT_TRUE(Admin({ "analytics", "list" }).empty());
    // The same form in UTF-8 signs in.
    RawClient client(_port);
    client.Send(post("/oauth/authorize", "application/x-www-form-urlencoded", form + "%C3%A9ric",
        "Cookie: " + CookieOf(page) + "\r\n"));
    EXPECT_EQ(client.Reply(std::chrono::seconds(5)).rfind("HTTP/1.1 302", 0), 0u);
}

TEST_P(FrontTest, ASignInFormTokenTheServiceDidNotIssueIsRefused)
{
    StartService();
    const std::string authorize = AuthorizePath("http://127.0.0.1:40001/callback", Challenge("v"), "st");
    const std::int64_t now = ServiceClock::ParseIso("2026-12-23T12:00:00Z")->time_since_epoch().count();
    const std::string ours = CsrfToken::KeyOf(kSecret);
    const std::string issued = CsrfOf(GetPage(authorize));
    struct Case {
        const char* what;
        std::string token;
    };
    const Case forged[] = {
        { "any text the client picks", "ChosenByTheClient0123456789abcdef" },
        { "signed with another key", CsrfToken::Issue(CsrfToken::KeyOf("another service's secret"), now) },
        { "signed with the service secret itself", CsrfToken::Issue(kSecret, now) },
        { "expired", CsrfToken::Issue(ours, now - CsrfToken::kLifetimeSeconds - 60) },
        { "from the future", CsrfToken::Issue(ours, now + 3600) },
        { "its signature altered", issued.substr(0, issued.size() - 1) + (issued.back() == '0' ? "1" : "0") },
    };
    for (const Case& c : forged) {
        SCOPED_TRACE(c.what);
        const httplib::Params form { { "response_type", "code" }, { "client_id", "tumbleshot" },
            { "redirect_uri", "http://127.0.0.1:40001/callback" }, { "code_challenge", Challenge("v") },
            { "code_challenge_method", "S256" }, { "state", "st" }, { "provider", "google.com" }, { "name", "mallory" },
            { "password", "pw" }, { "action", "signin" }, { "csrf", c.token } };
        // The cookie and the field agree: only the signature can tell.
        EXPECT_EQ(PostForm("/oauth/authorize", form, std::string("tumbleshot_csrf=") + c.token).status, 403);
        // A page asked with such a cookie hands out a token of its own instead.
        EXPECT_NE(CsrfOf(GetPage(authorize, std::string("tumbleshot_csrf=") + c.token)), c.token);
    }
    EXPECT_TRUE(Admin({ "account", "list" }).empty());
}

TEST_P(FrontTest, AFullQueueIsAnsweredBusyWithRetryAfter)
{
    StartService("2026-12-23T12:00:00Z", { "--pool-threads", "1", "--pool-queue", "0" });
    const std::string authorize = AuthorizePath("http://127.0.0.1:40001/callback", Challenge("v"), "st");
    const PageReply page = GetPage(authorize);
    ASSERT_EQ(page.status, 200);
    constexpr int kClients = 16;
    std::vector<int> statuses(kClients);
    std::vector<std::string> retryAfter(kClients);
    std::vector<std::thread> threads;
    for (int i = 0; i < kClients; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", _port);
            client.set_read_timeout(30);
            // Each sign-in hashes a password: the one pool thread is busy for a while.
            const auto result = client.Post("/oauth/authorize", { { "Cookie", CookieOf(page) } },
                httplib::Params { { "response_type", "code" }, { "client_id", "tumbleshot" },
                    { "redirect_uri", "http://127.0.0.1:40001/callback" }, { "code_challenge", Challenge("v") },
                    { "code_challenge_method", "S256" }, { "state", "st" }, { "provider", "google.com" },
                    { "name", "player" + std::to_string(i) }, { "password", "pw" }, { "action", "signin" },
                    { "csrf", CsrfOf(page) } });
            statuses[static_cast<size_t>(i)] = result ? result->status : -1;
            retryAfter[static_cast<size_t>(i)] = result ? result->get_header_value("Retry-After") : "";
        });
    }
    for (auto& t : threads)
        t.join();
    int busy = 0;
    for (int i = 0; i < kClients; ++i) {
        SCOPED_TRACE(i);
        const int status = statuses[static_cast<size_t>(i)];
        EXPECT_TRUE(status == 302 || status == 503) << status;
        if (status == 503) {
            ++busy;
            EXPECT_EQ(retryAfter[static_cast<size_t>(i)], "1");
        }
    }
    EXPECT_GT(busy, 0);
    EXPECT_LT(busy, kClients);
    EXPECT_EQ(Get("/health", false).status, 200);
}

TEST_P(FrontTest, ASecondServiceOnAPortInUseFailsToStart)
{
    StartService();
    const int code = Subprocess::Run({ TUMBLESHOT_SERVICE_BINARY, "serve", "--db", _dbUrl, "--secret-file",
        (_dir / "secret").string(), "--listen", "127.0.0.1:" + std::to_string(_port) });
    EXPECT_NE(code, 0);
    EXPECT_EQ(Get("/health", false).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Engines, FrontTest, testing::Values("sqlite", "postgresql"), EngineName);
