/*
 * Checks the parts of the online layer that work on plain values: the JSON text of requests, the
 * reading of replies, date text, the hiding of closed notices, and which URLs may carry the
 * secret. Expected results are written out by hand, mostly as tables run in a loop with a trace
 * that names the failing row. Dates tie several tests together: At builds the expected time,
 * DateTimeText turns it into text and back, and both the backup record and the 24-hour rule for
 * notices work with that text.
 */
#include "support/LogCapture.h"

#include "online/AppServiceController.h"
#include "online/DateTimeText.h"
#include "online/MarketInfo_Request.h"
#include "online/MarketInfo_Response.h"
#include "online/ResponseAppServiceBackUpData.h"
#include "online/TodayCloseRules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono;

// Adds the time parts to midnight of the given date. Nothing checks their ranges, so callers must
// pass a real date; left-out parts mean midnight.
DateTimeText::Value At(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0)
{
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second);
}

// The request is held as a callable so that it is built and serialised inside the loop, under the
// trace that carries the case name.
struct WireCase {
    const char* name;
    std::function<std::string()> dump;
    const char* json;
};

} // namespace

// Bodies are compared as text, not as parsed JSON, so spelling, member order and nulls all count.
// The expected order is not alphabetical, so ToJson has to return a JSON type that keeps insertion
// order; a sorting one would move "package" ahead of "token".
TEST(Records, RequestBodiesKeepMemberNamesOrderAndNulls)
{
    const WireCase cases[] = {
        { "version", [] { return MarketInfo_Request { { "1.2.3" } }.ToJson().dump(); },
            R"({"app":{"version":"1.2.3"}})" },
        { "notice",
            [] {
                // The two empty optionals must appear as null for adid and ip instead of being
                // dropped, while the empty token stays an empty string.
                return Notice_Request { "", "pkg", "LinuxPlayer", "1.0.0", "en", std::nullopt, "PC", std::nullopt,
                    "Linux" }
                    .ToJson()
                    .dump();
            },
            R"({"token":"","package":"pkg","RuntimePlatform":"LinuxPlayer","appVersion":"1.0.0","lang":"en","adid":null,)"
            R"("device":"PC","ip":null,"osVersion":"Linux"})" },
        { "ranking",
            [] {
                // A score of 0 is still written. The key here is RunTimePlatform, while the notice
                // request has RuntimePlatform; the two spellings must not be unified.
                return RankingScore_Request { "u", "pkg", 0, "Android", "2.0" }.ToJson().dump();
            },
            R"({"token":"u","package":"pkg","score":0,"RunTimePlatform":"Android","appVersion":"2.0"})" },
        { "push token",
            [] {
                return UserPushToken_Request { "u", "pkg", "" }.ToJson().dump();
            },
            R"({"token":"u","package":"pkg","push_token":""})" },
        { "backup check",
            [] {
                return CheckNewDBUser_Request { "pkg", "u" }.ToJson().dump();
            },
            R"({"package":"pkg","token":"u"})" },
        { "backup read",
            [] {
                return GetUserBackUpData_Request { std::nullopt, "u" }.ToJson().dump();
            },
            R"({"package":null,"token":"u"})" },
        { "backup write",
            [] {
                // The date text puts the month first: 4 March 2026 becomes 03/04/2026.
                return SetUserBackUpData_Request { "pkg", "u", { 120, At(2026, 3, 4, 5, 6, 7) } }.ToJson().dump();
            },
            R"({"package":"pkg","token":"u","user_data":{"BestScore":120,"LastBackupDate":"03/04/2026 05:06:07"}})" },
        { "smallest date", [] { return NewBackUpData {}.ToJson().dump(); },
            R"({"BestScore":0,"LastBackupDate":"01/01/0001 00:00:00"})" },
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.dump(), c.json);
    }
}

TEST(Records, RepliesReadWhatTheyListAndRefuseWrongTypes)
{
    struct ReadCase {
        const char* json;
        bool readable;
    };
    // Nulls, absent members and unlisted members are accepted, but a listed member of the wrong
    // type refuses the whole reply. 1.5 is not an integer, and 4294967296 is 2^32, which must be
    // refused and not wrapped to 0 in a 32-bit int. The top level has to be an object.
    const ReadCase versions[] = {
        { R"({"result":"ok","code":0,"message":null,"data":{"app":{"package":"p","version":"2","update":true,"force":false,"decrypt_key":null}}})",
            true },
        { R"({"data":{"app":{"update":"yes"}}})", false },
        { R"({"data":{"app":null},"extra":[1,2]})", true },
        { R"({"code":1.5})", false },
        { R"({"code":4294967296})", false },
        { R"([])", false },
        { R"("text")", false },
    };
    for (const ReadCase& c : versions) {
        SCOPED_TRACE(c.json);
        const auto reply = MarketInfo_Response::FromJson(nlohmann::json::parse(c.json));
        EXPECT_EQ(reply.has_value(), c.readable);
    }
    // Reads the first row again for its values, so the complete reply has to stay at the head of
    // the table.
    const auto full = MarketInfo_Response::FromJson(nlohmann::json::parse(versions[0].json));
    ASSERT_TRUE(full && full->data && full->data->app);
    EXPECT_TRUE(full->data->app->update);
    EXPECT_FALSE(full->data->app->force);

    const auto notices = Notice_Response::FromJson(nlohmann::json::parse(
        R"({"reason":"popup","force":false,"popup":[{"id":3,"url":"http://x/3","link":null,"popupType":"square","left":0.1,"top":0,"right":1,"bottom":0.25}]})"));
    ASSERT_TRUE(notices && notices->popup);
    ASSERT_EQ(notices->popup->size(), 1u);
    EXPECT_EQ(notices->popup->front().id, 3);
    EXPECT_DOUBLE_EQ(notices->popup->front().left, 0.1);
    // A popup that is not an array refuses the reply, and so does a single bad item in it. An
    // absent popup is fine and leaves the optional empty, as the next reply shows.
    EXPECT_FALSE(Notice_Response::FromJson(nlohmann::json::parse(R"({"popup":{"id":3}})")));
    EXPECT_FALSE(Notice_Response::FromJson(nlohmann::json::parse(R"({"popup":[{"id":"3"}]})")));
    const auto none = Notice_Response::FromJson(nlohmann::json::parse(R"({"reason":"popup"})"));
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->popup);

    // The same record read back from its own text, nested records and dates included.
    const SetUserBackUpData_Request written { "pkg", "u", { 80, At(1999, 12, 31, 23, 59, 59) } };
    // The data member is the record's own ToJson text, so this fails if writer and reader disagree
    // on a name or on the date form.
    const auto backup = GetUserBackUpData_Response::FromJson(
        nlohmann::json::parse(R"({"result":true,"data":)" + written.user_data.ToJson().dump() + R"(,"message":null})"));
    ASSERT_TRUE(backup && backup->data);
    EXPECT_EQ(backup->data->BestScore, 80);
    EXPECT_EQ(backup->data->LastBackupDate, At(1999, 12, 31, 23, 59, 59));
    // Read month first, 31 is no month, and an unreadable date refuses the whole record instead of
    // leaving a default date.
    EXPECT_FALSE(NewBackUpData::FromJson(nlohmann::json::parse(R"({"LastBackupDate":"31/12/1999 00:00:00"})")));
}

TEST(Records, TheBackupWriteReplyTakesOnlyItsResultInEitherForm)
{
    struct ResultCase {
        const char* json;
        std::optional<bool> result;
    };
    // The result may be a boolean or the words true and false in either capitalisation shown. The
    // number 1, other words and a missing result give no reply. The numeric message in the second
    // row does no harm because only the result is read.
    const ResultCase cases[] = {
        { R"({"result":true})", true },
        { R"({"result":"True","message":5})", true },
        { R"({"result":"true"})", true },
        { R"({"result":"False"})", false },
        { R"({"result":false})", false },
        { R"({"result":"yes"})", std::nullopt },
        { R"({"result":1})", std::nullopt },
        { R"({})", std::nullopt },
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto reply = SetUserBackUpData_Response::FromJson(nlohmann::json::parse(c.json));
        ASSERT_EQ(reply.has_value(), c.result.has_value());
        if (reply) {
            EXPECT_EQ(reply->result, *c.result);
        }
    }
}

// Writing has one form, month/day/year with two-digit parts and a four-digit year. Reading also
// takes the ISO form with T and Z, and both ends of the range, years 1 and 9999, must survive.
TEST(DateTimeText, GeneralFormBothWays)
{
    EXPECT_EQ(DateTimeText::Format(At(2026, 1, 2, 3, 4, 5)), "01/02/2026 03:04:05");
    EXPECT_EQ(DateTimeText::Format(DateTimeText::MinValue()), "01/01/0001 00:00:00");
    EXPECT_EQ(DateTimeText::Parse("12/31/2025 23:59:59"), At(2025, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTimeText::Parse("2025-12-31T23:59:59Z"), At(2025, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTimeText::Parse("01/01/0001 00:00:00"), DateTimeText::MinValue());
    EXPECT_EQ(DateTimeText::Parse("12/31/9999 23:59:59"), At(9999, 12, 31, 23, 59, 59));
    // In order: empty, month 13, 30 February, missing leading zeros, hour 24, year 0, the T of the
    // ISO form in a slashed date, and plain words.
    for (const char* bad : { "", "13/01/2025 00:00:00", "02/30/2025 00:00:00", "1/2/2025 3:04:05",
             "01/02/2025 24:00:00", "01/02/0000 00:00:00", "01/02/2025T00:00:00", "yesterday" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DateTimeText::Parse(bad));
    }
}

TEST(TodayCloseRules, ADayAfterTheLastCloseEveryNoticeShowsAgain)
{
    LogCapture log;
    // A fixed time is passed in, so the outcome does not depend on the machine's clock.
    const DateTimeText::Value now = At(2026, 5, 10, 12, 0, 0);
    // The limit is inclusive: exactly 24 hours has expired, one second less has not. Text that
    // cannot be parsed counts as expired, so a damaged value cannot hide notices for good; the
    // last row would be 23 hours ago if it were readable.
    const std::pair<const char*, bool> cases[] = {
        { "05/09/2026 13:00:00", false }, // 23 hours ago
        { "05/09/2026 12:00:01", false },
        { "05/09/2026 12:00:00", true }, // 24 hours ago
        { "2026-05-01T00:00:00Z", true },
        { "05/10/2026 13:00:00", false }, // ahead of the clock
        { "not a date", true },
        { "5/9/2026 1:00 PM", true },
    };
    for (const auto& [closeTime, expired] : cases) {
        SCOPED_TRACE(closeTime);
        EXPECT_EQ(TodayCloseRules::IsExpired(closeTime, now), expired);
    }
}

TEST(TodayCloseRules, ClosedIdsAreLeftOutInOrderAndBadTokensSkipped)
{
    LogCapture log;
    std::vector<Notice_Response_Item> items;
    for (int id : { 1, 3, 5, 7, 12 }) {
        items.emplace_back();
        items.back().id = id;
    }
    // Ids are separated by underscores. Empty and non-numeric tokens are skipped without losing
    // their neighbours: 99999999999 does not fit an int, yet the 5 after it still hides notice 5.
    // A leading plus is not accepted, so +3 leaves notice 3 visible.
    const std::pair<const char*, std::vector<int>> cases[] = {
        { "", { 1, 3, 5, 7, 12 } },
        { "3_7", { 1, 5, 12 } },
        { "12", { 1, 3, 5, 7 } },
        { "3_x_7", { 1, 5, 12 } },
        { "3__7_", { 1, 5, 12 } },
        { "99999999999_5", { 1, 3, 7, 12 } },
        { "-1_+3", { 1, 3, 5, 7, 12 } },
    };
    for (const auto& [todayClose, shown] : cases) {
        SCOPED_TRACE(todayClose);
        std::vector<int> ids;
        for (const Notice_Response_Item& item : TodayCloseRules::Filter(items, todayClose))
            ids.push_back(item.id);
        EXPECT_EQ(ids, shown);
    }
}

TEST(AppServiceController, TheSecretGoesOnlyToHttpsOrLoopback)
{
    const std::pair<const char*, bool> cases[] = {
        { "https://api.example.com/api/v1/version", true },
        { "HTTPS://API.EXAMPLE.COM", true },
        { "http://127.0.0.1:8080/api/v1/version", true },
        { "http://localhost/api", true },
        { "http://[::1]:9000/api", true },
        { "http://api.example.com/api", false },
        { "http://127.0.0.1.example.com/api", false },
        { "http://127.0.0.1@example.com/api", false },
        { "http://example.com/?h=127.0.0.1", false },
        { "ftp://127.0.0.1/", false },
        { "", false },
    };
    for (const auto& [url, carries] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(AppServiceController::CarriesSecret(url), carries);
    }
}
