/*
 * Sends real requests from the game's service client to a local reply server with scripted
 * answers, then looks at what came of them. A test sets the reply for a path, makes the call, runs
 * Settle so that the reply is handled, and then checks callbacks, alerts, preferences, log lines
 * and the requests the server recorded. Preferences, the alert stack, the signed-in user and
 * UserData are shared static state, so the table tests set again what a row depends on. The server
 * keeps its requests from row to row, which is why some counts are taken as differences.
 */
#include "ServiceClientFixture.h"

#include "rewards/SmartShopWebRequest.h"
#include "store/PlayerPrefs_Config.h"

namespace {

// Well-formed JSON with a true result around 10,485,760 filler characters, so only its size can be
// the reason to refuse it.
const std::string kTenMegabytes = "{\"result\":true,\"pad\":\"" + std::string(10 * 1024 * 1024, 'x') + "\"}";

PreferenceStore& Prefs() { return PreferenceStore::Instance(); }

// One row of the failure table: what the service answers, and what the game does with it.
struct ReplyCase {
    const char* name;
    ReplyServer::Reply reply;
    // True means exactly one call, false means none.
    bool callback;
};

} // namespace

using ServiceClient = ServiceClientFixture;

// The 500 row has a perfectly good body, so the status alone must stop it. A JSON `null` parses
// but is no reply here, whereas a ranking report does call back for it. None of these failures may
// raise an alert; they show in the log only.
TEST_F(ServiceClient, BackupRequestsCallBackOnlyForAReadableReply)
{
    const ReplyCase cases[] = {
        { "readable", { 200, R"({"result":true,"data":false,"message":null})" }, true },
        { "HTTP 500", { 500, R"({"result":true,"data":true})" }, false },
        { "not JSON", { 200, "<html>busy</html>" }, false },
        { "wrong types", { 200, R"({"result":"maybe"})" }, false },
        { "null", { 200, "null" }, false },
        { "10 MB", { 200, kTenMegabytes }, false },
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/api/v1/inapp/user/check", c.reply);
        int calls = 0;
        Service().CheckNewDBUser([&calls](const CheckNewDBUser_Response&) { ++calls; });
        // The callback holds a reference to `calls`, so the request has to be over before this
        // pass of the loop ends.
        Settle();
        EXPECT_EQ(calls, c.callback ? 1 : 0);
        EXPECT_TRUE(AlertCodes().empty());
    }
    // Log lines pile up over all rows, so these two look for the traces of the 500 row and the 10
    // MB row after the loop.
    EXPECT_TRUE(Logged("error => WebRequest.CheckNewDBUser_Request() / HTTP 500"));
    EXPECT_TRUE(Logged("longer than the reply limit"));
}

// The body is compared as a whole string, which fixes the order of its members and shows that an
// empty push token is sent as "" and not left out.
TEST_F(ServiceClient, EveryRequestCarriesTheHeadersAndTheSignedInUser)
{
    server.Set("/api/v1/ranking/user/setPush", { 200, R"({"reason":"success"})" });
    bool called = false;
    Service().Pushtoken([&called](const UserPushToken_Response&) { called = true; }, "");
    Settle();
    EXPECT_TRUE(called);
    const auto requests = server.RequestsTo("/api/v1/ranking/user/setPush");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"token":"user-1","package":"com.example.tumbleshot","push_token":""})");
    const auto secret = requests[0].headers.find("x-velm-client-secret");
    ASSERT_NE(secret, requests[0].headers.end());
    EXPECT_EQ(secret->second, kSecret);
    EXPECT_EQ(requests[0].headers.find("Content-Type")->second, "application/json");
    // The secret travels in a header but must not turn up in any log line.
    for (const std::string& line : log.lines)
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
}

// Both requests are made with the same signed-in user. The push request carries the access token,
// which proves that one was available, so its absence from the shop request means it was held
// back.
TEST_F(ServiceClient, TheShopRequestKeepsTheSignedInPlayersTokenBack)
{
    CloudController::SetUser("user-1", "one@example.com", "access-token-1");
    setenv("TUMBLESHOT_ADVERTISING_ID", "ad-1", 1);
    server.Set("/api/v1/shop", { 200, R"({"data":{"shop":{"activated":1},"reward":{"notice":{}}}})" });
    server.Set("/api/v1/ranking/user/setPush", { 200, R"({"reason":"success"})" });
    SmartShopWebRequest& shop = SceneRoot().CreateChild("SmartShopWebRequest").AddComponent<SmartShopWebRequest>();
    shop.Initialize();
    Service().Pushtoken(nullptr, "");
    Settle();
    // The variable stays set until Settle has returned, so it is there for as long as the shop
    // request may need it. The server matches the reply by path but records the query as well,
    // hence the longer path below.
    unsetenv("TUMBLESHOT_ADVERTISING_ID");
    // The shop is keyed by the advertising id alone: nothing ties that id to the account.
    const auto shopRequests = server.RequestsTo("/api/v1/shop?adid=ad-1");
    ASSERT_EQ(shopRequests.size(), 1u);
    EXPECT_EQ(shopRequests[0].headers.find("x-velm-client-secret")->second, kSecret);
    EXPECT_EQ(shopRequests[0].headers.count("Authorization"), 0u);
    const auto pushRequests = server.RequestsTo("/api/v1/ranking/user/setPush");
    ASSERT_EQ(pushRequests.size(), 1u);
    EXPECT_EQ(pushRequests[0].headers.find("Authorization")->second, "Bearer access-token-1");
    EXPECT_TRUE(SmartShopWebRequest::IsInit);
    EXPECT_TRUE(AlertCodes().empty());
}

// Failures come in three forms: a readable refusal, an empty reason or a null reply calls back and
// raises an alert; an HTTP error raises alert 19 without a callback; text that is not JSON does
// neither. All of them clear the confirmed start, and only `expired` has an alert of its own, 20.
TEST_F(ServiceClient, RankingReportsRaiseTheirAlerts)
{
    struct RankingCase {
        const char* name;
        ReplyServer::Reply reply;
        bool callback;
        std::vector<int> alerts;
        int confirmed; // StartRankingScore_Success afterwards
    };
    const RankingCase cases[] = {
        { "success", { 200, R"({"reason":"success","message":null})" }, true, {}, 1 },
        { "expired", { 200, R"({"reason":"expired"})" }, true, { 20 }, 0 },
        { "failed", { 200, R"({"reason":"failed"})" }, true, { 19 }, 0 },
        { "empty reason", { 200, R"({"reason":""})" }, true, { 19 }, 0 },
        { "null reply", { 200, "null" }, true, { 19 }, 0 },
        { "HTTP 500", { 500, R"({"reason":"success"})" }, false, { 19 }, 0 },
        { "not JSON", { 200, "oops" }, false, {}, 0 },
    };
    for (const RankingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The alert stack is static, so alerts from the row before would otherwise be counted
        // again.
        PopUpController::AlertStackList.reset();
        // Starting from 1 means that a 0 afterwards shows the value was cleared. The -1 default in
        // the later read tells a removed key from a stored 0.
        Prefs().SetInt(PlayerPrefs_Config::StartRankingScore_Success, 1);
        server.Set("/api/v1/ranking/user/start", c.reply);
        int calls = 0;
        // The last argument picks the route: true reports a start, false an end, as the next test
        // does. The callback takes a pointer because the null reply is passed on too.
        Service().RankingScore([&calls](const RankingScore_Response*) { ++calls; }, 0, true);
        Settle();
        EXPECT_EQ(calls, c.callback ? 1 : 0);
        EXPECT_EQ(AlertCodes(), c.alerts);
        EXPECT_EQ(Prefs().GetInt(PlayerPrefs_Config::StartRankingScore_Success, -1), c.confirmed);
    }
    const auto sent = server.RequestsTo("/api/v1/ranking/user/start");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].body,
        R"({"token":"user-1","package":"com.example.tumbleshot","score":0,"RunTimePlatform":"LinuxPlayer","appVersion":"1.0.0"})");
}

// The refusal happens on the client: with the preference at 0 the player gets alert 19 and the
// server sees no request. With it at 1 the same call goes out once and raises nothing. Both calls
// pass a null callback, which has to be accepted.
TEST_F(ServiceClient, AnEndWithoutAConfirmedStartSendsNothing)
{
    server.Set("/api/v1/ranking/user/end", { 200, R"({"reason":"success"})" });
    Prefs().SetInt(PlayerPrefs_Config::StartRankingScore_Success, 0);
    Service().RankingScore(nullptr, 57, false);
    Settle();
    EXPECT_EQ(AlertCodes(), std::vector<int> { 19 });
    EXPECT_TRUE(server.RequestsTo("/api/v1/ranking/user/end").empty());

    PopUpController::AlertStackList.reset();
    Prefs().SetInt(PlayerPrefs_Config::StartRankingScore_Success, 1);
    Service().RankingScore(nullptr, 57, false);
    Settle();
    EXPECT_TRUE(AlertCodes().empty());
    ASSERT_EQ(server.RequestsTo("/api/v1/ranking/user/end").size(), 1u);
}

// Two requests of one kind may not both deliver, or an old reply could arrive on top of the new
// one. The `true` in the first reply makes the server keep silent, so the older request is certain
// to be still open when the newer one starts.
TEST_F(ServiceClient, ANewerRequestOfAKindStopsTheOlder)
{
    server.Set("/api/v1/ranking/user/main", { 200, "", true });
    int olderCalls = 0;
    Service().NoticeWeb([&olderCalls](const Notice_Response&) { ++olderCalls; });
    // Waits until the request has reached the server; otherwise the second call might replace one
    // that was never sent.
    RunUntil([this] { return !server.RequestsTo("/api/v1/ranking/user/main").empty(); });
    // The silent service keeps the first one waiting: the client has no time-out of its own.
    RunUntil([] { return false; }, 30);
    EXPECT_TRUE(HttpClient::HasActiveRequests());

    server.Set("/api/v1/ranking/user/main", { 200, R"({"reason":"popup","popup":[{"id":4}]})" });
    std::vector<int> shown;
    Service().NoticeWeb([&shown](const Notice_Response& reply) {
        // The list can be dereferenced because a reply without a popup member is not passed to the
        // callback, as the next test shows.
        for (const Notice_Response_Item& item : *reply.popup)
            shown.push_back(item.id);
    });
    Settle();
    EXPECT_EQ(olderCalls, 0);
    EXPECT_EQ(shown, std::vector<int> { 4 });
    // Both requests are gone: the newer was answered, and the older was dropped although its reply
    // never came.
    EXPECT_FALSE(HttpClient::HasActiveRequests());
}

// What counts is that the popup list is there, not what it holds: an empty list calls back, a
// reply without the member does not. The 404 row carries a valid list to show that the status is
// looked at first.
TEST_F(ServiceClient, NoticeRepliesWithoutNoticesCallNothingBack)
{
    const ReplyCase cases[] = {
        { "notices", { 200, R"({"reason":"success","force":true,"popup":[]})" }, true },
        { "no popup member", { 200, R"({"reason":"popup"})" }, false },
        { "null", { 200, "null" }, false },
        { "HTTP 404", { 404, R"({"reason":"popup","popup":[]})" }, false },
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.Set("/api/v1/ranking/user/main", c.reply);
        int calls = 0;
        Service().NoticeWeb([&calls](const Notice_Response&) { ++calls; });
        Settle();
        EXPECT_EQ(calls, c.callback ? 1 : 0);
    }
    EXPECT_TRUE(Logged("error => AppServiceController.NoticeWeb_Request() / HTTP 404"));
}

// The check is sent only when user id and e-mail are both present. Without an e-mail the start
// goes on at once; without an id it does not call back. Only a successful check that answers
// `data` false starts the transfer, so `failed query`, which has the same `data` but a false
// result, writes nothing.
TEST_F(ServiceClient, TheSignInStartTransfersTheEarlierRecordOnlyForANewUser)
{
    struct StartCase {
        const char* name;
        std::string userId;
        std::string email;
        ReplyServer::Reply check;
        bool callback;
        bool transfer;
    };
    const StartCase cases[] = {
        { "known user", "u/1", "a@b", { 200, R"({"result":true,"data":true})" }, true, false },
        { "new user", "u/1", "a@b", { 200, R"({"result":true,"data":false})" }, true, true },
        { "failed query", "u/1", "a@b", { 200, R"({"result":false,"data":false})" }, true, false },
        { "no check reply", "u/1", "a@b", { 503, "" }, false, false },
        { "no e-mail", "u/1", "", { 200, R"({"result":true,"data":false})" }, true, false },
        { "no user id", "", "a@b", { 200, R"({"result":true,"data":false})" }, false, false },
    };
    // The reply is set under the decoded path, while the server records the path as it was sent.
    // That is why the last expectation looks for u%2F1.
    server.Set("/api/v1/cloud/auth/u/1/user/data",
        { 200,
            R"({"result":"success","data":{"token":"u/1","user_data":{"BestScore":42,"LastBackupDate":"02/03/2020 04:05:06"}}})" });
    server.Set("/api/v1/inapp/user/info/set", { 200, R"({"result":"True"})" });
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier rows have left requests behind, so the expectations are about growth from these
        // counts.
        const size_t checksBefore = server.RequestsTo("/api/v1/inapp/user/check").size();
        const size_t writesBefore = server.RequestsTo("/api/v1/inapp/user/info/set").size();
        CloudController::SetUser(c.userId, c.email);
        server.Set("/api/v1/inapp/user/check", c.check);
        int calls = 0;
        Service().AppStart([&calls] { ++calls; });
        // A new user sets off a chain of three requests: the check, the read of the earlier record
        // and the write. Two rounds give the follow-ups time to finish before anything is counted.
        Settle();
        Settle();
        EXPECT_EQ(calls, c.callback ? 1 : 0);
        const bool asked = !c.userId.empty() && !c.email.empty();
        EXPECT_EQ(server.RequestsTo("/api/v1/inapp/user/check").size(), checksBefore + (asked ? 1 : 0));
        const auto writes = server.RequestsTo("/api/v1/inapp/user/info/set");
        // The size is asserted first because back() needs at least one write. The body must then
        // hold the earlier record as it was read, its date included.
        ASSERT_EQ(writes.size(), writesBefore + (c.transfer ? 1 : 0));
        if (c.transfer) {
            EXPECT_EQ(writes.back().body,
                R"({"package":"com.example.tumbleshot","token":"u/1","user_data":{"BestScore":42,"LastBackupDate":"02/03/2020 04:05:06"}})");
        }
    }
    // The id is one path segment, whatever it holds.
    EXPECT_FALSE(server.RequestsTo("/api/v1/cloud/auth/u%2F1/user/data").empty());
}

// Tells "no record" from "unreadable". A clear `failed` reply leads to a write with score 0 and
// the smallest date, while a broken reply leaves the count of writes at 1, so a record that merely
// could not be read is not replaced by zeros. The coroutine is started directly, which leaves out
// the user check.
TEST_F(ServiceClient, AUserInNeitherStoreGetsTheSmallestRecord)
{
    server.Set("/api/v1/cloud/auth/user-1/user/data", { 200, R"({"result":"failed","data":null})" });
    server.Set("/api/v1/inapp/user/info/set", { 200, R"({"result":true})" });
    Scheduler::Start(Service(), Service().GetBeforeData("user-1"));
    Settle();
    Settle();
    const auto writes = server.RequestsTo("/api/v1/inapp/user/info/set");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].body.find(R"("user_data":{"BestScore":0,"LastBackupDate":"01/01/0001 00:00:00"})"),
        std::string::npos);

    // An earlier store that cannot be read writes nothing.
    server.Set("/api/v1/cloud/auth/user-1/user/data", { 200, "[" });
    Scheduler::Start(Service(), Service().GetBeforeData("user-1"));
    Settle();
    Settle();
    EXPECT_EQ(server.RequestsTo("/api/v1/inapp/user/info/set").size(), 1u);
}

// The merge changes the record through its reference and the local best through UserData. Stored
// 120 against local 80 raises the local side; 50 against 80 raises the record to 80. The backup
// date is stamped in each case, even for 0 against 0 where no score changes.
TEST_F(ServiceClient, TheMergeLeavesTheLargerBestScoreOnBothSides)
{
    struct MergeCase {
        int stored;
        int local;
        int both;
    };
    for (const MergeCase& c : { MergeCase { 120, 80, 120 }, MergeCase { 50, 80, 80 }, MergeCase { 0, 0, 0 } }) {
        SCOPED_TRACE(c.stored);
        UserData::_Score_Best(c.local);
        NewBackUpData record { c.stored, DateTimeText::MinValue() };
        AppServiceController::MergeBestScore(record);
        EXPECT_EQ(record.BestScore, c.both);
        EXPECT_EQ(UserData::_Score_Best(), c.both);
        EXPECT_NE(record.LastBackupDate, DateTimeText::MinValue());
    }
}
