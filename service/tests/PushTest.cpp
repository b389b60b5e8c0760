/*
 * Tests push messages from end to end: an installation registers for a token, a player attaches
 * that token to the account, and a message sent with the admin command arrives on the open
 * streams. EventStream is a bare socket client that cuts pieces off the front of one buffer, so a
 * caller must take the head before the first event. The fixture's Register does the account side,
 * and the tests open streams with the token it returns.
 */
#include "ServiceTest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using PushTest = ServiceTest;

namespace {

// One push stream as the game holds it: a plain socket reading server-sent events.
class EventStream {
public:
    // A failed connect is not reported here. Reading from the unconnected socket then fails, so
    // Head returns an empty string and the caller's status check catches it.
    EventStream(int port, const std::string& token, const std::string& secret)
    {
        // Close-on-exec keeps child processes started while a stream is open from inheriting the
        // socket and holding the connection open.
        _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        const std::string request = "GET /api/v1/push/stream?token=" + token
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\nx-velm-client-secret: " + secret
            + "\r\n\r\n";
        // If the service has already closed the connection, MSG_NOSIGNAL turns the SIGPIPE that
        // would kill the test process into an error return.
        send(_fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
    ~EventStream() { close(_fd); }
    // A copy would close the same descriptor a second time.
    EventStream(const EventStream&) = delete;
    EventStream& operator=(const EventStream&) = delete;

    // The reply's head, up to its blank line.
    std::string Head(std::chrono::milliseconds within) { return Until("\r\n\r\n", within); }
    // The next event (ending in a blank line), or what came before the time ran out.
    std::string NextEvent(std::chrono::milliseconds within) { return Until("\n\n", within); }

private:
    // Returns the text through the end mark and keeps the rest, because one recv may bring the
    // head and an event together. With "a\n\nb" buffered, NextEvent returns "a\n\n" and leaves
    // "b". On timeout, error or a closed connection it hands over whatever is buffered, so silence
    // reads as an empty string.
    std::string Until(const std::string& end, std::chrono::milliseconds within)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        for (;;) {
            // The buffer is searched before the clock is checked, so a piece that has already
            // arrived is returned even when the time is up.
            if (const auto at = _buffer.find(end); at != std::string::npos) {
                std::string part = _buffer.substr(0, at + end.size());
                _buffer.erase(0, at + end.size());
                return part;
            }
            // The remaining time is worked out anew on each pass, so data trickling in cannot
            // stretch the total wait.
            const auto left
                = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p { _fd, POLLIN, 0 };
            if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return std::exchange(_buffer, "");
            char chunk[4096];
            const ssize_t n = recv(_fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return std::exchange(_buffer, "");
            _buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    int _fd = -1;
    std::string _buffer;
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
        // Braced initialisers run from left to right, so the sign-in comes before the
        // registration. A reply without a token gives an empty string, which the next check
        // reports.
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
    // Comparing whole bodies shows that registering again returns the same token, while another
    // installation gets a different one.
    EXPECT_EQ(Post("/api/v1/push/register", Json { { "installation", "install-1" } }).body, first.body);
    EXPECT_NE(Post("/api/v1/push/register", Json { { "installation", "install-2" } }).body, first.body);
    EXPECT_EQ(Post("/api/v1/push/register", Json { { "installation", 3 } }).status, 400);
    struct Case {
        std::string token;
        std::string secret;
        const char* status;
    };
    // Each refused row spoils either the token or the secret, so the status shows which of the two
    // was turned down.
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
        // rfind with position 0 tests only the start of the text, so this means "begins with"; an
        // empty head fails it.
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
    // Reading both heads first makes sure that the service has accepted the streams before the
    // message is sent. It also clears the heads from the buffers, so NextEvent begins at the
    // event.
    ASSERT_EQ(stream.Head(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
    ASSERT_EQ(otherStream.Head(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0), 0u);
    const Json sent = Admin({ "push", "send", player.session.userId, "Come back", "--title", "Tumbleshot",
        "OpenURL=https://example.com/event", "Kind=news" });
    EXPECT_EQ(sent["tokens"], 1);
    const std::string event = stream.NextEvent(std::chrono::seconds(2));
    ASSERT_EQ(event.rfind("event: message\ndata: ", 0), 0u) << event;
    // Adding 6 skips the characters of "data: ", and the parser accepts the event's closing line
    // breaks as whitespace. The last argument keeps malformed JSON from throwing in parse.
    const Json data = Json::parse(event.substr(event.find("data: ") + 6), nullptr, false);
    EXPECT_EQ(data["id"], sent["message"]["id"]);
    EXPECT_EQ(data["title"], "Tumbleshot");
    EXPECT_EQ(data["body"], "Come back");
    EXPECT_EQ(data["data"], Json::parse(R"({"OpenURL":"https://example.com/event","Kind":"news"})"));
    // Only the user's own streams get it.
    EXPECT_EQ(otherStream.NextEvent(std::chrono::milliseconds(500)), "");
}

TEST_P(PushFixture, AThousandOpenStreamsStallNoRequest)
{
    // The test holds a descriptor per stream too.
    rlimit limit {};
    // Only the soft limit is raised, and only if the hard limit allows it. This comes before
    // StartService because a child process inherits the limit, and the service needs a descriptor
    // per stream as well.
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_cur < 4096 && limit.rlim_max >= 4096) {
        limit.rlim_cur = 4096;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    StartService();
    const PushPlayer player = Register("crowd", "install-crowd");
    constexpr int kStreams = 1000;
    std::vector<std::unique_ptr<EventStream>> streams;
    // All the streams share one token, so a single send has to fan out to each of them.
    for (int i = 0; i < kStreams; ++i)
        streams.push_back(std::make_unique<EventStream>(_port, player.pushToken, kSecret));
    int open = 0;
    for (auto& s : streams)
        open += s->Head(std::chrono::seconds(10)).rfind("HTTP/1.1 200", 0) == 0;
    // Stopping here matters, since the checks below mean little unless the full load is in place.
    ASSERT_EQ(open, kStreams);
    // One request without an account and one from a signed-in player must be answered while the
    // streams stay open. A server that tied up a worker per stream would run out of workers here.
    const Reply version = Post("/api/v1/version", Json { { "app", Json { { "version", "1.0.0" } } } });
    EXPECT_EQ(version.status, 200);
    EXPECT_EQ(PostAs(player.session, "/api/v1/inapp/user/check",
                  Json { { "token", player.session.userId }, { "package", "com.test.game" } })
                  .status,
        200);
    Admin({ "push", "send", player.session.userId, "To everyone" });
    // The streams are read in turn, and each gets its own two seconds. Events for later streams
    // wait in their socket buffers meanwhile, so this does not limit the whole delivery to two
    // seconds.
    int reached = 0;
    for (auto& s : streams)
        reached += s->NextEvent(std::chrono::seconds(2)).find("To everyone") != std::string::npos;
    EXPECT_EQ(reached, kStreams);
}

INSTANTIATE_TEST_SUITE_P(Engines, PushFixture, testing::Values("sqlite", "postgresql"), EngineName);
