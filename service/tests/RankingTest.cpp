/*
 * Tests the weekly ranking at three levels: reports posted to a running service, calls made
 * directly on Store, and the admin command that lists the result. An end counts only when it pairs
 * with an earlier start, and a player's best counted end in a week decides the rank. The store
 * tests feed data through Play and compare rows as plain tuples, so their expected rankings can be
 * written out in full. They need no service, since Store and the admin command work on the same
 * database.
 */
#include "ServiceTest.h"

#include "store/Store.h"

#include <algorithm>
#include <map>

using RankingTest = ServiceTest;

namespace {

Json Report(const std::string& user, int score)
{
    return Json { { "token", user }, { "package", "com.test.game" }, { "score", score },
        { "RunTimePlatform", "LinuxPlayer" }, { "appVersion", "1.0.0" } };
}

} // namespace

TEST_P(RankingTest, EndsPairWithStartsAndTheBestEndRanks)
{
    StartService("2026-12-23T12:00:00Z");
    // The empty name stands for a caller without a session, so the table below can use it like the
    // other players.
    std::map<std::string, Session> players { { "", Session {} } };
    for (const char* name : { "alice", "bob", "carol", "dave" })
        players[name] = SignIn(name);
    struct Step {
        const char* kind;
        const char* user;
        int score;
        const char* reason;
    };
    // The steps build on one another. Alice's 9 and 11 have no open start and do not count, while
    // 10 and 7 do, so her best is 10 and ties with bob's. Carol leads with 25.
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
        // Refused reports also answer with status 200; only the reason in the body tells them from
        // accepted ones.
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.body["reason"], s.reason);
        EXPECT_TRUE(r.body.contains("message"));
    }
    // Any day selects its week, and the reply names the Monday it began on: Wednesday the 23rd
    // gives the 21st.
    const Json list = Admin({ "ranking", "list", "--week", "2026-12-23" });
    EXPECT_EQ(list["week"], "2026-12-21");
    // Equal bests share a rank and come in the order of their user ids.
    const auto [first, second] = std::minmax(players["alice"].userId, players["bob"].userId);
    // The test does not fix the user ids, so minmax above decides which of the tied players is
    // expected first.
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
    // Restarting with a later clock moves time from Sunday 23:59:50 to Monday 00:00:05 without
    // waiting. The sessions and erin's open start must outlast the restart for the next steps to
    // work.
    ASSERT_EQ(StopService(), 0);

    StartService("2026-12-28T00:00:05Z");
    EXPECT_EQ(PostAs(erin, "/api/v1/ranking/user/end", Report(erin.userId, 40)).body["reason"], "expired");
    // The expired start does not stand in the way of a new one, which pairs normally in the new
    // week.
    EXPECT_EQ(PostAs(erin, "/api/v1/ranking/user/start", Report(erin.userId, 0)).body["reason"], "success");
    EXPECT_EQ(PostAs(erin, "/api/v1/ranking/user/end", Report(erin.userId, 12)).body["reason"], "success");

    // The 27th is the last day of the week that began on the 21st. Erin's late 40 must show up in
    // neither week.
    const Json last = Admin({ "ranking", "list", "--week", "2026-12-27" });
    EXPECT_EQ(last["week"], "2026-12-21");
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(last["ranking"], (Json { { { "rank", 1 }, { "user", finn.userId }, { "best", 30 } } }));
    const Json current = Admin({ "ranking", "list", "--week", "2026-12-28" });
    EXPECT_EQ(current["week"], "2026-12-28");
    EXPECT_EQ(current["ranking"], (Json { { { "rank", 1 }, { "user", erin.userId }, { "best", 12 } } }));
}

namespace {

// Weeks are passed to the store by the date of their Monday.
constexpr const char* kWeek = "2026-12-21";

// A counted report: a start, then its end.
void Play(Store& store, const std::string& user, std::int64_t score, const std::string& week = kWeek)
{
    RankingReport report { user, "com.test.game", 0, {}, {}, week, "2026-12-23T12:00:00Z" };
    store.AddRankingStart(report);
    // One report serves both calls, so the score is set only after the start has been stored with
    // 0. A failed ASSERT below leaves only Play, not the test that called it.
    report.score = score;
    ASSERT_EQ(store.AddRankingEnd(report), RankingEndOutcome::Paired);
}

using Ranks = std::vector<std::tuple<int, std::string, std::int64_t>>;

// Keeps just the rank, user and best of each row, so results compare directly with a literal list.
Ranks RanksOf(const std::vector<RankRow>& rows)
{
    Ranks ranks;
    for (const RankRow& r : rows)
        ranks.emplace_back(r.rank, r.userId, r.best);
    return ranks;
}

// Every way of reading a rank agrees with the whole ranking read at once: each player's own rank,
// each one-row page, and the player count.
void ExpectReadsAgree(Store& store, const Ranks& expected)
{
    EXPECT_EQ(RanksOf(store.Ranking(kWeek)), expected);
    EXPECT_EQ(store.RankedPlayers(kWeek), static_cast<std::int64_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [rank, user, best] = expected[i];
        SCOPED_TRACE(user);
        const auto own = store.RankOf(kWeek, user);
        // Stops before an empty result is dereferenced on the next line.
        ASSERT_TRUE(own);
        EXPECT_EQ(RanksOf({ *own }), Ranks { expected[i] });
        // A one-row page must still carry the rank from the whole ranking. With bests 40, 8, 7, 7,
        // 7, offset 4 holds the last player at rank 3, not 1 or 5.
        EXPECT_EQ(RanksOf(store.Ranking(kWeek, 1, static_cast<std::int64_t>(i))), Ranks { expected[i] });
    }
}

} // namespace

TEST_P(RankingTest, BestsMoveBetweenBandsAndEveryReadAgrees)
{
    const auto store = Store::Open(_dbUrl, 1);
    // Each step adds one counted end and lists the whole ranking expected after it. With bands of
    // 8, scores 0 to 7 fall in band 0, 8 in band 1 and 40 in band 5, so the move from 5 to 40
    // crosses bands that hold nobody.
    struct Step {
        const char* user;
        std::int64_t score;
        Ranks expected;
    };
    // Bands are 8 turns wide: 3 and 5 share one, 8 begins the next.
    const Step steps[] = {
        { "u3", 3, { { 1, "u3", 3 } } },
        { "u5", 5, { { 1, "u5", 5 }, { 2, "u3", 3 } } },
        { "u3", 2, { { 1, "u5", 5 }, { 2, "u3", 3 } } }, // a lower end keeps the best
        { "u3", 5, { { 1, "u3", 5 }, { 1, "u5", 5 } } }, // up inside its band, tied
        { "u0", 0, { { 1, "u3", 5 }, { 1, "u5", 5 }, { 3, "u0", 0 } } },
        { "u5", 8, { { 1, "u5", 8 }, { 2, "u3", 5 }, { 3, "u0", 0 } } }, // to the next band
        { "u3", 40, { { 1, "u3", 40 }, { 2, "u5", 8 }, { 3, "u0", 0 } } }, // over empty bands
        { "u7", 7, { { 1, "u3", 40 }, { 2, "u5", 8 }, { 3, "u7", 7 }, { 4, "u0", 0 } } },
        { "u0", 7, { { 1, "u3", 40 }, { 2, "u5", 8 }, { 3, "u0", 7 }, { 3, "u7", 7 } } },
        { "u9", 7, { { 1, "u3", 40 }, { 2, "u5", 8 }, { 3, "u0", 7 }, { 3, "u7", 7 }, { 3, "u9", 7 } } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.user) + " ends with " + std::to_string(s.score));
        Play(*store, s.user, s.score);
        // Checking after each step ties a disagreement between the reads to the move that caused
        // it.
        ExpectReadsAgree(*store, s.expected);
    }
    // Another week counts apart.
    Play(*store, "u0", 100, "2026-12-28");
    EXPECT_EQ(RanksOf(store->Ranking("2026-12-28")), (Ranks { { 1, "u0", 100 } }));
    // The 100 that u0 scored in the other week must leave the 7 of this week as it was.
    ExpectReadsAgree(*store, steps[std::size(steps) - 1].expected);
    // A player without a counted end has no rank at all, rather than a rank of zero.
    EXPECT_EQ(store->RankOf(kWeek, "nobody"), std::nullopt);
}

TEST_P(RankingTest, TheViewerRankedLastFollowsTheFirstRows)
{
    const auto store = Store::Open(_dbUrl, 1);
    // The scores fall by 3 from 1000 to 913, so these thirty players hold ranks 1 to 30 without
    // ties. The two players with 1 point then share rank 31, which makes 32 in all.
    for (int i = 0; i < 30; ++i)
        Play(*store, "p" + std::to_string(100 + i), 1000 - 3 * i);
    Play(*store, "last", 1);
    Play(*store, "tied", 1);
    EXPECT_EQ(RanksOf(store->RankingWith(kWeek, 2, "tied")),
        (Ranks { { 1, "p100", 1000 }, { 2, "p101", 997 }, { 31, "tied", 1 } }));
    // A viewer already among the first rows is not listed twice, and an unknown viewer adds no
    // row.
    EXPECT_EQ(RanksOf(store->RankingWith(kWeek, 2, "p101")), (Ranks { { 1, "p100", 1000 }, { 2, "p101", 997 } }));
    EXPECT_EQ(RanksOf(store->RankingWith(kWeek, 1, "nobody")), (Ranks { { 1, "p100", 1000 } }));
    EXPECT_EQ(store->RankedPlayers(kWeek), 32);

    // A deleted account leaves its week's count and the ranks below it.
    ASSERT_TRUE(store->AddAccount(Account { "p100", "first", "salt", "hash", {} }, "then"));
    // Play ranked p100 without an account, so one with the same id was added first to give the
    // deletion something to remove.
    ASSERT_TRUE(store->DeleteAccount("p100"));
    // With the leader gone, 29 players remain above the two tied ones, so their shared rank moves
    // from 31 to 30.
    EXPECT_EQ(RanksOf(store->RankingWith(kWeek, 1, "last")), (Ranks { { 1, "p101", 997 }, { 30, "last", 1 } }));
    EXPECT_EQ(store->RankedPlayers(kWeek), 31);
}

TEST_P(RankingTest, AdminListsAPageOfTheRanking)
{
    {
        // The inner block closes this store before the admin command opens the same database.
        const auto store = Store::Open(_dbUrl, 1);
        for (const auto& [user, score] : std::vector<std::pair<std::string, int>> {
                 { "a", 50 }, { "b", 40 }, { "c", 40 }, { "d", 40 }, { "e", 10 } })
            Play(*store, user, score);
    }
    const auto list = [&](std::vector<std::string> page) {
        std::vector<std::string> args { "ranking", "list", "--week", kWeek };
        args.insert(args.end(), page.begin(), page.end());
        return Admin(args);
    };
    const auto row = [](int rank, const char* user, int best) {
        return Json { { "rank", rank }, { "user", user }, { "best", best } };
    };
    // Three players share rank 2, so the next one is at 2 + 3 = 5.
    const Json all = list({});
    EXPECT_EQ(all["players"], 5);
    EXPECT_EQ(
        all["ranking"], (Json { row(1, "a", 50), row(2, "b", 40), row(2, "c", 40), row(2, "d", 40), row(5, "e", 10) }));
    EXPECT_EQ(list({ "--limit", "2" })["ranking"], (Json { row(1, "a", 50), row(2, "b", 40) }));
    // The page starts in the middle of the tie, and its rows keep rank 2 instead of being numbered
    // from the page's start.
    EXPECT_EQ(list({ "--offset", "2", "--limit", "2" })["ranking"], (Json { row(2, "c", 40), row(2, "d", 40) }));
    EXPECT_EQ(list({ "--offset", "4" })["ranking"], (Json { row(5, "e", 10) }));
    // An offset past the end is not an error; it gives an empty list.
    EXPECT_EQ(list({ "--offset", "9" })["ranking"], Json::array());
    // The player count covers the whole week, whatever the page holds.
    EXPECT_EQ(list({ "--limit", "9" })["players"], 5);
    // A negative or non-numeric value must make the command fail rather than fall back to a
    // default.
    EXPECT_NE(AdminStatus({ "ranking", "list", "--limit", "-1" }), 0);
    EXPECT_NE(AdminStatus({ "ranking", "list", "--offset", "x" }), 0);
}

// Each test runs once per storage engine, so both must give the same ranks and the same order
// within ties.
INSTANTIATE_TEST_SUITE_P(Engines, RankingTest, testing::Values("sqlite", "postgresql"), EngineName);
