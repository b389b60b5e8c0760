#include "RawClient.h"
#include "ServiceTest.h"

#include <fstream>
#include <thread>

namespace {

constexpr int kPerAddress = 8;
constexpr int kTotal = 40;
// How far the service's memory may grow over a hostile round and come back.
constexpr long kRssSlackKb = 10 * 1024;

std::string Source(int i) { return "127.0.0." + std::to_string(2 + i); }

} // namespace

// Clients that try to wear the service out, against the real service on loopback: during each,
// an ordinary client is still answered, and afterwards the service's memory is back near where
// it began.
class HostileClientTest : public ServiceTest {
protected:
    void Start(double seconds, std::vector<std::string> extra = {})
    {
        const std::string s = std::to_string(seconds);
        std::vector<std::string> args { "--max-connections-per-address", std::to_string(kPerAddress),
            "--max-connections", std::to_string(kTotal), "--head-seconds", s, "--idle-seconds", s, "--write-seconds",
            s };
        args.insert(args.end(), extra.begin(), extra.end());
        StartService("2026-12-23T12:00:00Z", args);
        ExpectServed();
        _startRss = Rss();
    }

    long Rss() const
    {
        std::ifstream status("/proc/" + std::to_string(_service->Pid()) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmRSS:", 0) == 0)
                return std::stol(line.substr(6));
        return -1;
    }

    // A client that plays fair: its health check and version check are answered in a few seconds.
    void ExpectServed()
    {
        httplib::Client client("127.0.0.1", _port);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        client.set_write_timeout(5);
        const auto health = client.Get("/health");
        EXPECT_TRUE(health && health->status == 200) << "health";
        const auto version = client.Post("/api/v1/version", { { "x-velm-client-secret", kSecret } },
            R"({"app":{"version":"1.0.0"}})", "application/json");
        EXPECT_TRUE(version && version->status == 200) << "version check";
    }

    void ExpectMemoryBack()
    {
        const long now = Rss();
        EXPECT_LT(now, _startRss + kRssSlackKb) << "started at " << _startRss << " kB";
    }

    static std::string VersionRequest()
    {
        const std::string body = R"({"app":{"version":"1.0.0"}})";
        return "POST /api/v1/version HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
               "x-velm-client-secret: "
            + std::string(kSecret) + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    long _startRss = 0;
};

TEST_P(HostileClientTest, HeadsTrickledFromSeveralAddressesAreCutOffAndHoldNoOne)
{
    Start(1);
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int a = 0; a < 4; ++a)
        for (int i = 0; i < kPerAddress; ++i)
            slow.push_back(std::make_unique<RawClient>(_port, Source(a)));
    const std::string head = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(100, 'a');
    int cut = 0;
    for (size_t at = 0; at < 30; ++at) {
        for (auto& c : slow) {
            if (c && !c->Send(head.substr(at % head.size(), 1))) {
                c.reset();
                ++cut;
            }
        }
        if (at % 10 == 0)
            ExpectServed();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // A head never completed within its time is closed, however steadily its bytes come.
    for (auto& c : slow)
        cut += c && c->ClosedWithin(std::chrono::seconds(5));
    EXPECT_EQ(cut, 4 * kPerAddress);
    ExpectServed();
    ExpectMemoryBack();
}

TEST_P(HostileClientTest, StreamsFromOneAddressAreRefusedPastItsLimit)
{
    Start(1, { "--max-streams-per-token", "1000" });
    const std::string token
        = Post("/api/v1/push/register", Json { { "installation", "crowd" } }).body.value("token", "");
    ASSERT_FALSE(token.empty());
    const std::string request = "GET /api/v1/push/stream?token=" + token
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\nx-velm-client-secret: " + kSecret + "\r\n\r\n";
    std::vector<std::unique_ptr<RawClient>> streams;
    int open = 0;
    for (int i = 0; i < 10 * kPerAddress; ++i) {
        auto c = std::make_unique<RawClient>(_port, Source(0));
        c->Send(request);
        open += c->Reply(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0) == 0;
        streams.push_back(std::move(c));
        if (i % 20 == 0)
            ExpectServed();
    }
    EXPECT_EQ(open, kPerAddress);
    ExpectServed();
    streams.clear();
    ExpectMemoryBack();
}

TEST_P(HostileClientTest, ATokensStreamsAreLimited)
{
    Start(1, { "--max-streams-per-token", "3" });
    const std::string token = Post("/api/v1/push/register", Json { { "installation", "one" } }).body.value("token", "");
    const std::string request = "GET /api/v1/push/stream?token=" + token
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nx-velm-client-secret: " + kSecret + "\r\n\r\n";
    std::vector<std::unique_ptr<RawClient>> streams;
    std::vector<std::string> statuses;
    for (int i = 0; i < 5; ++i) {
        streams.push_back(std::make_unique<RawClient>(_port, Source(i)));
        streams.back()->Send(request);
        statuses.push_back(streams.back()->Reply(std::chrono::seconds(5)).substr(0, 12));
    }
    EXPECT_EQ(statuses,
        (std::vector<std::string> { "HTTP/1.1 200", "HTTP/1.1 200", "HTTP/1.1 200", "HTTP/1.1 429", "HTTP/1.1 429" }));
}

TEST_P(HostileClientTest, AHeadWhoseLinesNeverEndIsRefusedOnceOverTheLimit)
{
    Start(5);
    RawClient endless(_port, Source(0));
    ASSERT_TRUE(endless.Send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    const std::string line = "X-Filler: " + std::string(88, 'f') + "\r\n";
    size_t sent = 0;
    while (sent < 64 * 1024 * 1024 && !endless.Readable(std::chrono::milliseconds(0)) && endless.Send(line))
        sent += line.size();
    EXPECT_LT(sent, 64u * 1024 * 1024);
    EXPECT_EQ(endless.Reply(std::chrono::seconds(5)).rfind("HTTP/1.1 431", 0), 0u);
    ExpectServed();
    ExpectMemoryBack();
}

TEST_P(HostileClientTest, IdleConnectionsUpToTheTotalLeaveRoomForRequests)
{
    // Long time limits: only the total limit can make room here.
    Start(60);
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int a = 0; a < kTotal / kPerAddress; ++a)
        for (int i = 0; i < kPerAddress; ++i)
            idle.push_back(std::make_unique<RawClient>(_port, Source(a)));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 3; ++i)
        ExpectServed();
    idle.clear();
    ExpectServed();
    ExpectMemoryBack();
}

TEST_P(HostileClientTest, HeadsSentOneBytePerPacketAreServed)
{
    Start(5);
    const std::string request = VersionRequest();
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int a = 0; a < 4; ++a)
        for (int i = 0; i < kPerAddress; ++i)
            clients.push_back(std::make_unique<RawClient>(_port, Source(a)));
    for (size_t at = 0; at < request.size(); ++at) {
        for (auto& c : clients)
            c->SendBytewise(request.substr(at, 1));
        if (at % 64 == 0)
            ExpectServed();
    }
    int answered = 0;
    for (auto& c : clients)
        answered += c->Reply(std::chrono::seconds(5)).rfind("HTTP/1.1 200", 0) == 0;
    EXPECT_EQ(answered, 4 * kPerAddress);
    clients.clear();
    ExpectServed();
    ExpectMemoryBack();
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileClientTest, testing::Values("sqlite", "postgresql"), EngineName);
