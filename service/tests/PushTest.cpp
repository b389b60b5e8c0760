#include "RawClient.h"
#include "ServiceTest.h"

#include <sys/resource.h>
#include <thread>

using PushTest = ServiceTest;

namespace {

// One push stream as the game holds it: a plain socket reading server-sent events.
class EventStream {
public:
    EventStream(int port, const std::string& token, const std::string& secret)
        : _client(port)
    {
        _client.Send("GET /api/v1/push/stream?token=" + token
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\nx-velm-client-secret: " + secret
            + "\r\n\r\n");
    }

    // The reply's head, up to its blank line.
    std::string Head(std::chrono::milliseconds within) { return _client.Until("\r\n\r\n", within); }
    // The next event (ending in a blank line), or what came before the time ran out.
    std::string NextEvent(std::chrono::milliseconds within) { return _client.Until("\n\n", within); }

private:
    RawClient _client;
};

// A signed-in player whose game registered for push and told the service its push token.
struct PushPlayer {
    Session session;
    std::string pushToken;
};

} // namespace

class PushFixture : public PushTest {
protected:
    PushPlayer Register(const std::string& name, const std::string& installation)
    {
        PushPlayer p { SignIn(name),
            Post("/api/v1/push/register", Json { { "installation", installation } }).body.value("token", "") };
        EXPECT_FALSE(p.pushToken.empty());
        EXPECT_EQ(
            PostAs(p.session, "/api/v1/ranking/user/setPush",
                Json { { "token", p.session.userId }, { "package", "com.test.game" }, { "push_token", p.pushToken } })
                .body["reason"],
            "success");
        return p;
    }
};

TEST_P(PushFixture, AnInstallationKeepsItsTokenAndAStreamWantsAKnownOne)
{
    StartService();
    const Reply first = Post("/api/v1/push/register", Json { { "installation", "install-1" } });
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["token"].get<std::string>().size(), 40u);
    EXPECT_EQ(Post("/api/v1/push/register", Json { { "installation", "install-1" } }).body, first.body);
    EXPECT_NE(Post("/api/v1/push/register", Json { { "installation", "install-2" } }).body, first.body);
    EXPECT_EQ(Post("/api/v1/push/register", Json { { "installation", 3 } }).status, 400);
    struct Case {
        std::string token;
        std::string secret;
        const char* status;
    };
    const Case cases[] = {
        { first.body["token"], kSecret, "HTTP/1.1 200" },
        { first.body["token"], "wrong", "HTTP/1.1 401" },
        { "unknown", kSecret, "HTTP/1.1 404" },
        { "", kSecret, "HTTP/1.1 404" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token + " " + c.secret);
        EventStream stream(_port, c.token, c.secret);
        const std::string head = stream.Head(std::chrono::seconds(5));
        EXPECT_EQ(head.rfind(c.status, 0), 0u) << head;
        if (std::string(c.status) == "HTTP/1.1 200") {
            EXPECT_NE(head.find("text/event-stream"), std::string::npos);
        }
    }
}

TEST_P(PushFixture, AMessageSentByTheOperatorReachesTheStreamWithin2Seconds)
{
    StartService();
    const PushPlayer player = Register("listener", "install-a");
    const PushPlayer other = Register("bystander", "install-b");
    EventStream stream(_port, player.pushToken, kSecret);
    EventStream otherStream(_port, other.pushToken, kSecret);
    ASSERT_EQ(stream.Head(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
    ASSERT_EQ(otherStream.Head(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
    const Json sent = Admin({ "push", "send", player.session.userId, "Come back", "--title", "Tumbleshot",
        "OpenURL=https://example.com/event", "Kind=news" });
    EXPECT_EQ(sent["tokens"], 1);
    const std::string event = stream.NextEvent(std::chrono::seconds(2));
    ASSERT_EQ(event.rfind("event: message\ndata: ", 0), 0u) << event;
    const Json data = Json::parse(event.substr(event.find("data: ") + 6), nullptr, false);
    EXPECT_EQ(data["id"], sent["message"]["id"]);
    EXPECT_EQ(data["title"], "Tumbleshot");
    EXPECT_EQ(data["body"], "Come back");
    EXPECT_EQ(data["data"], Json::parse(R"({"OpenURL":"https://example.com/event","Kind":"news"})"));
    // Only the user's own streams get it.
    EXPECT_EQ(otherStream.NextEvent(std::chrono::milliseconds(500)), "");
}

TEST_P(PushFixture, AStreamWhoseClientStopsReadingIsClosed)
{
    StartService("2026-12-23T12:00:00Z", { "--write-seconds", "1" });
    const PushPlayer stalled = Register("stalled", "install-stalled");
    const PushPlayer reading = Register("reading", "install-reading");
    RawClient stuck(_port, "127.0.0.1", 2048);
    stuck.Send("GET /api/v1/push/stream?token=" + stalled.pushToken
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-velm-client-secret: " + kSecret + "\r\n\r\n");
    ASSERT_EQ(stuck.Until("\r\n\r\n", std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
    EventStream stream(_port, reading.pushToken, kSecret);
    ASSERT_EQ(stream.Head(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
    // Far more than the socket buffers of a client that reads nothing more.
    const std::string bulk = "Bulk=" + std::string(100 * 1024, 'b');
    for (int i = 0; i < 3; ++i) {
        Admin({ "push", "send", stalled.session.userId, "For the stalled", bulk });
        Admin({ "push", "send", reading.session.userId, "For the reader", bulk });
        EXPECT_NE(stream.NextEvent(std::chrono::seconds(5)).find("For the reader"), std::string::npos);
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // What it had taken is still there to read, then the end: the service let it go.
    EXPECT_TRUE(stuck.ClosedWithin(std::chrono::seconds(10)));
    EXPECT_EQ(Get("/health", false).status, 200);
}

TEST_P(PushFixture, AThousandOpenStreamsStallNoRequest)
{
    // The test holds a descriptor per stream too.
    rlimit limit {};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 4096 && limit.rlim_max >= 4096) {
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    // One player with a thousand streams from one address is far beyond what the limits allow a
    // client by default; here it stands for a thousand players.
    StartService(
        "2026-12-23T12:00:00Z", { "--max-streams-per-token", "1000", "--max-connections-per-address", "1100" });
    const PushPlayer player = Register("crowd", "install-crowd");
    constexpr int kStreams = 1000;
    std::vector<std::unique_ptr<EventStream>> streams;
    for (int i = 0; i < kStreams; ++i)
        streams.push_back(std::make_unique<EventStream>(_port, player.pushToken, kSecret));
    int open = 0;
    for (auto& s : streams)
        open += s->Head(std::chrono::seconds(10)).rfind("HTTP/1.1 200", 0) == 0;
    ASSERT_EQ(open, kStreams);
    const Reply version = Post("/api/v1/version", Json { { "app", Json { { "version", "1.0.0" } } } });
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(PostAs(player.session, "/api/v1/inapp/user/check",
                  Json { { "token", player.session.userId }, { "package", "com.test.game" } })
                  .status,
        200);
    Admin({ "push", "send", player.session.userId, "To everyone" });
    int reached = 0;
    for (auto& s : streams)
        reached += s->NextEvent(std::chrono::seconds(2)).find("To everyone") != std::string::npos;
    EXPECT_EQ(reached, kStreams);
}

INSTANTIATE_TEST_SUITE_P(Engines, PushFixture, testing::Values("sqlite", "postgresql"), EngineName);
