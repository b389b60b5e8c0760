/*
 * Tests the weekly ranking through the service's start and end reports and the admin listing. An
 * end counts if an unpaired start of the same player precedes it in the same week, and a player's
 * best counted end decides the rank. The second test restarts the service with a later clock on
 * the same database to cross from one week into the next.
 */
#include "ServiceTest.h"

#include <algorithm>
#include <map>

using RankingTest = ServiceTest;

namespace {

// The field named "token" carries the user id; the sign-in itself travels in the header that
// PostAs adds.
Json Report(const std::string& user, int score)
{
    return Json { { "token", user }, { "package", "com.test.game" }, { "score", score },
        { "RunTimePlatform", "LinuxPlayer" }, { "appVersion", "1.0.0" } };
}

} // namespace

TEST_P(RankingTest, EndsPairWithStartsAndTheBestEndRanks)
{
    StartService("2026-12-23T12:00:00Z");
    // The empty name maps to a session without an access token, for which PostAs sends no
    // Authorization header. The last two steps use it to report while signed out.
    std::map<std::string, Session> players { { "", Session {} } };
    for (const char* name : { "alice", "bob", "carol", "dave" })
        players[name] = SignIn(name);
    struct Step {
        const char* kind;
        const char* user;
        int score;
        const char* reason;
    };
    // The order matters. Alice's counted ends are 10 and then 7, so her best stays 10 and ties
    // with bob; counting the refused 11 would break that tie.
    const Step steps[] = {
        { "end", "alice", 9, "failed" }, // no start yet
        { "start", "alice", 0, "success" },
        { "end", "alice", 10, "success" },
        { "end", "alice", 11, "failed" }, // that start is already paired
        { "start", "alice", 4, "success" },
        { "end", "alice", 7, "success" },
        { "start", "bob", 0, "success" },
        { "end", "bob", 10, "success" },
        { "start", "carol", 0, "success" },
        { "end", "carol", 25, "success" },
        { "start", "dave", 0, "success" }, // never ends: not ranked
        { "start", "", 0, "failed" },
        { "end", "", 3, "failed" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.kind) + " " + s.user + " " + std::to_string(s.score));
        const Session& player = players.at(s.user);
        const Reply r = PostAs(player, std::string("/api/v1/ranking/user/") + s.kind, Report(player.userId, s.score));
        // A refused report is still answered with status 200; the refusal shows in "reason".
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["reason"], s.reason);
        EXPECT_TRUE(r.body.contains("message"));
    }
    const Json list = Admin({ "ranking", "list", "--week", "2026-12-23" });
    // A week is named by its Monday: Wednesday the 23rd belongs to the week of the 21st.
    EXPECT_EQ(list["week"], "2026-12-21");
    // Equal bests share a rank and come in the order of their user ids.
    const auto [first, second] = std::minmax(players["alice"].userId, players["bob"].userId);
    const Json expected { { { "rank", 1 }, { "user", players["carol"].userId }, { "best", 25 } },
        { { "rank", 2 }, { "user", first }, { "best", 10 } }, { { "rank", 2 }, { "user", second }, { "best", 10 } } };
    EXPECT_EQ(list["ranking"], expected);
}

TEST_P(RankingTest, AnEndAfterTheWeekOfItsStartHasEndedIsExpired)
{
    // Sunday, seconds before the week turns at Monday 00:00 UTC.
    StartService("2026-12-27T23:59:50Z");
    const Session erin = SignIn("erin");
    const Session finn = SignIn("finn");
    ASSERT_EQ(PostAs(erin, "/api/v1/ranking/user/start", Report(erin.userId, 0)).body["reason"], "success");
    ASSERT_EQ(PostAs(finn, "/api/v1/ranking/user/start", Report(finn.userId, 0)).body["reason"], "success");
    ASSERT_EQ(PostAs(finn, "/api/v1/ranking/user/end", Report(finn.userId, 30)).body["reason"], "success");
    // Restarting is how the test moves the clock. Erin's open start has to survive in the database
    // for the late end to be judged against it.
    ASSERT_EQ(StopService(), 0);

    StartService("2026-12-28T00:00:05Z");
    EXPECT_EQ(PostAs(erin, "/api/v1/ranking/user/end", Report(erin.userId, 40)).body["reason"], "expired");
    // The expired start must not block the new week: a fresh start and end pair up as usual.
    EXPECT_EQ(PostAs(erin, "/api/v1/ranking/user/start", Report(erin.userId, 0)).body["reason"], "success");
    EXPECT_EQ(PostAs(erin, "/api/v1/ranking/user/end", Report(erin.userId, 12)).body["reason"], "success");

    // Erin's late 40 may appear in neither week. Last week lists finn alone, and this week shows
    // her 12, which the 40 would have beaten.
    const Json last = Admin({ "ranking", "list", "--week", "2026-12-27" });
    EXPECT_EQ(last["week"], "2026-12-21");
    EXPECT_EQ(last["ranking"], (Json { { { "rank", 1 }, { "user", finn.userId }, { "best", 30 } } }));
    const Json current = Admin({ "ranking", "list", "--week", "2026-12-28" });
    EXPECT_EQ(current["week"], "2026-12-28");
    EXPECT_EQ(current["ranking"], (Json { { { "rank", 1 }, { "user", erin.userId }, { "best", 12 } } }));
}

INSTANTIATE_TEST_SUITE_P(Engines, RankingTest, testing::Values("sqlite", "postgresql"), EngineName);
