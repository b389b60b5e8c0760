/*
 * Checks two promises of the ranking store against real service processes: what was acknowledged
 * survives a kill, and several processes can share one database. The first test lets client
 * threads post start and end pairs, records the acknowledged ones, kills the service and then
 * reads the ranking straight from the database. The second posts the start to one process and the
 * end to another, so the pair can only match through the shared store.
 */
#include "ServiceTest.h"

#include "core/ServiceClock.h"
#include "store/Store.h"

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

using DurabilityTest = ServiceTest;

namespace {

// The "token" member carries the user id; the access token travels in the Authorization header
// instead. A start is sent with score 0 and the end with the real score.
Json Report(const std::string& user, int score)
{
    return Json { { "token", user }, { "package", "com.test.game" }, { "score", score },
        { "RunTimePlatform", "LinuxPlayer" }, { "appVersion", "1.0.0" } };
}

constexpr int kUsers = 1000;
constexpr int kClients = 8;

} // namespace

TEST_P(DurabilityTest, AKillLosesNoAcknowledgedRankingPair)
{
    const std::string now = "2026-12-23T12:00:00Z";
    const std::vector<Session> users = SeedSessions(kUsers);
    StartService(now);
    std::atomic<int> acknowledged = 0;
    std::mutex mutex;
    std::map<std::string, int> stored;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", _port);
            // Stepping by kClients gives each thread its own users: thread 3 takes 3, 11, 19 and
            // so on, so no two clients report for the same player.
            for (int user = c; user < kUsers; user += kClients) {
                const Session& player = users[static_cast<size_t>(user)];
                const httplib::Headers headers { { "x-velm-client-secret", kSecret },
                    { "Authorization", "Bearer " + player.access } };
                const int score = 1 + user % 97;
                const auto start = client.Post(
                    "/api/v1/ranking/user/start", headers, Report(player.userId, 0).dump(), "application/json");
                // A missing reply is the expected way out once the service is killed. The pair is
                // then left out of stored, since nothing was promised for it.
                if (!start || start->status != 200)
                    return;
                const auto end = client.Post(
                    "/api/v1/ranking/user/end", headers, Report(player.userId, score).dump(), "application/json");
                if (!end || end->status != 200)
                    return;
                const Json reply = Json::parse(end->body, nullptr, false);
                ASSERT_EQ(reply.value("reason", ""), "success");
                std::lock_guard lock(mutex);
                stored[player.userId] = score;
                ++acknowledged;
            }
        });
    }
    // Killed in the middle: some pairs are acknowledged, others not yet sent or in flight.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (acknowledged < kUsers / 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    KillService();
    // Joining comes before the assertions because a failed ASSERT returns, and destroying a
    // joinable thread would end the process. It also makes reading stored without the mutex valid.
    for (auto& t : clients)
        t.join();
    ASSERT_GE(acknowledged.load(), kUsers / 3);
    EXPECT_LT(acknowledged.load(), kUsers) << "the kill came after the last pair";

    const auto store = Store::Open(_dbUrl, 1);
    std::map<std::string, int> ranked;
    for (const RankRow& row : store->Ranking(ServiceClock::WeekOf(*ServiceClock::ParseIso(now))))
        ranked[row.userId] = static_cast<int>(row.best);
    // Checked in this direction only: a pair may be in the database although its reply never
    // arrived.
    for (const auto& [user, score] : stored) {
        const auto it = ranked.find(user);
        ASSERT_NE(it, ranked.end()) << user << " was acknowledged and is missing";
        EXPECT_EQ(it->second, score) << user;
    }
}

TEST_P(DurabilityTest, SeveralProcessesShareOneDatabase)
{
    StartService();
    int otherPort = 0;
    const auto other = SpawnService("2026-12-23T12:00:00Z", &otherPort);
    ASSERT_TRUE(other);
    // Signed in on one process, the token holds on the other.
    const Session player = SignIn("player");
    EXPECT_EQ(
        PostTo(_port, "/api/v1/ranking/user/start", Report(player.userId, 0), player.access).body["reason"], "success");
    EXPECT_EQ(PostTo(otherPort, "/api/v1/ranking/user/end", Report(player.userId, 33), player.access).body["reason"],
        "success");
    // The end with 33 used up the only start, so a second end is refused and the ranking below
    // still shows 33.
    EXPECT_EQ(
        PostTo(_port, "/api/v1/ranking/user/end", Report(player.userId, 34), player.access).body["reason"], "failed");
    other->Signal(SIGTERM);
    EXPECT_EQ(other->Wait(), 0);
    EXPECT_EQ(Admin({ "ranking", "list", "--week", "2026-12-23" })["ranking"],
        (Json { { { "rank", 1 }, { "user", player.userId }, { "best", 33 } } }));
}

INSTANTIATE_TEST_SUITE_P(Engines, DurabilityTest, testing::Values("sqlite", "postgresql"), EngineName);
