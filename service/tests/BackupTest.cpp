/*
 * Checks backups in two places: the records a signed-in user writes and reads through the service,
 * and the earlier store, which the operator fills and a user can only read here by the id in the
 * path. Both parts check that bad input is refused and that one user's data stays apart from
 * another's.
 */
#include "ServiceTest.h"

#include <map>

using BackupTest = ServiceTest;

namespace {

// Names a record without carrying one. That is enough to check or get; sent to the set route it
// serves as the body that lacks user_data.
Json Key(const std::string& user, const std::string& package = "com.test.game")
{
    return Json { { "package", package }, { "token", user } };
}

Json SetRequest(
    const std::string& user, int best, const std::string& date, const std::string& package = "com.test.game")
{
    return Json { { "package", package }, { "token", user },
        { "user_data", Json { { "BestScore", best }, { "LastBackupDate", date } } } };
}

} // namespace

TEST_P(BackupTest, RecordsAreCheckedReadAndWrittenPerUserAndPackage)
{
    StartService();
    const Session u1 = SignIn("u1");
    const Session u2 = SignIn("u2");
    const std::string one = u1.userId;
    // Without a record both calls still succeed: check answers false and get answers null, while
    // result stays true.
    Reply r = PostAs(u1, "/api/v1/inapp/user/check", Key(one));
    EXPECT_EQ(r.body, Json::parse(R"({"result":true,"data":false,"message":""})"));
    r = PostAs(u1, "/api/v1/inapp/user/info/get", Key(one));
    EXPECT_EQ(r.body, Json::parse(R"({"result":true,"data":null,"message":""})"));

    struct Write {
        int best;
        const char* date;
    };
    // A stored 120 against a local 80 is written back as 120; a stored 50 against a local 80 as 80.
    const Write writes[]
        = { { 0, "01/01/0001 00:00:00" }, { 120, "12/23/2026 13:04:05" }, { 80, "12/24/2026 09:00:00" } };
    // Each write replaces the one before, even with a lower score: after 120 the write of 80 must
    // read back as 80. The service does not keep the higher value; choosing it is left to the
    // client.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.best);
        r = PostAs(u1, "/api/v1/inapp/user/info/set", SetRequest(one, w.best, w.date));
        EXPECT_EQ(r.body, Json::parse(R"({"result":true,"message":""})"));
        r = PostAs(u1, "/api/v1/inapp/user/info/get", Key(one));
        EXPECT_EQ(r.body["data"], (Json { { "BestScore", w.best }, { "LastBackupDate", w.date } }));
    }
    EXPECT_EQ(PostAs(u1, "/api/v1/inapp/user/check", Key(one)).body["data"], true);
    // The same user in another package has no record, and neither has another user in the same
    // package.
    EXPECT_EQ(PostAs(u1, "/api/v1/inapp/user/check", Key(one, "com.other.game")).body["data"], false);
    EXPECT_EQ(PostAs(u2, "/api/v1/inapp/user/check", Key(u2.userId)).body["data"], false);

    struct Refused {
        Json body;
        int status;
    };
    // An empty user is answered with status 200 and a false result, while malformed data gets 400.
    // 02/30/2026 has the right shape but is no calendar day, and hour 24 is past the last valid
    // hour, 23.
    const Refused refused[] = {
        { SetRequest("", 5, "12/24/2026 09:00:00"), 200 },
        { SetRequest(one, -5, "12/24/2026 09:00:00"), 400 },
        { SetRequest(one, 5, "2026-12-24 09:00:00"), 400 },
        { SetRequest(one, 5, "02/30/2026 09:00:00"), 400 },
        { SetRequest(one, 5, "12/24/2026 24:00:00"), 400 },
        { Key(one), 400 },
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.body.dump());
        r = PostAs(u1, "/api/v1/inapp/user/info/set", c.body);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.body["result"], false);
    }
    EXPECT_EQ(PostAs(u1, "/api/v1/inapp/user/check", Key("")).body["result"], false);
    EXPECT_EQ(PostAs(u1, "/api/v1/inapp/user/info/get", Key("")).body["result"], false);

    // The record still holds the 80 of the last accepted write, so none of the refused ones got
    // through.
    const Json admin = Admin({ "backup", "get", one });
    EXPECT_EQ(admin["backups"],
        Json::parse(R"([{"package":"com.test.game","BestScore":80,"LastBackupDate":"12/24/2026 09:00:00"}])"));
}

TEST_P(BackupTest, EarlierStoreIsReadByTheIdInThePathForItsOwnUserOnly)
{
    Admin({ "earlier", "set", "old-user", "120", "03/04/2025 10:11:12", "--provider", "google.com" });
    Admin({ "earlier", "set", "a/b", "7", "01/02/2024 00:00:00" });
    Admin({ "earlier", "set", "%41", "8", "01/02/2024 00:00:00" });
    // The operator's command wants the clients' date format too, so an ISO date makes it fail.
    EXPECT_NE(AdminStatus({ "earlier", "set", "x", "1", "2024-01-02" }), 0);
    std::map<std::string, Session> sessions;
    // Seeded sessions let the test choose ids with a slash or a percent sign, which SignIn cannot
    // do, as its ids come from the service.
    for (const char* id : { "old-user", "a/b", "%41", "A", "nobody" })
        sessions[id] = SeedSession(id);
    StartService();
    Reply r = Get("/api/v1/cloud/auth/old-user/user/data", true, sessions["old-user"].access);
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.body, Json::parse(R"({"result":"success","code":200,"message":"","data":{"token":"old-user",
        "user_data":{"BestScore":120,"ProviderId":"google.com","LastBackupDate":"03/04/2025 10:11:12"}}})"));

    struct Case {
        const char* segment;
        const char* bearer; // whose access token goes with the request; "" for none
        int status;
        const char* result;
        int best;
    };
    // A malformed id is refused with 400 before the bearer is looked at: bad%zz is sent without
    // one and still does not get 401. A well-formed id gets 401 without a bearer and 403 with
    // another user's.
    const Case cases[] = {
        { "a%2Fb", "a/b", 200, "success", 7 },
        { "%2541", "%41", 200, "success", 8 }, // decoded once: "%41", not "A"
        { "%41", "%41", 403, nullptr, 0 }, // names "A", whose bearer it is not
        { "A", "A", 200, "not_found", 0 },
        { "nobody", "nobody", 200, "not_found", 0 },
        { "old-user", "", 401, nullptr, 0 },
        { "old-user", "a/b", 403, nullptr, 0 },
        { "bad%zz", "", 400, "failed", 0 },
        { "line%0Abreak", "A", 400, "failed", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.segment) + " as " + c.bearer);
        r = Get(std::string("/api/v1/cloud/auth/") + c.segment + "/user/data", true,
            *c.bearer ? sessions[c.bearer].access : "");
        EXPECT_EQ(r.status, c.status);
        // A null result marks the cases refused over the bearer, whose body has a reason instead
        // of a result.
        if (!c.result) {
            EXPECT_EQ(r.body["reason"], c.status == 401 ? "unauthorized" : "forbidden");
            continue;
        }
        EXPECT_EQ(r.body["result"], c.result);
        // A best of 0 in the table means that no data is expected, so a stored score of 0 could
        // not be tested here.
        if (c.best)
            EXPECT_EQ(r.body["data"]["user_data"]["BestScore"], c.best);
        else
            EXPECT_EQ(r.body["data"], nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, BackupTest, testing::Values("sqlite", "postgresql"), EngineName);
