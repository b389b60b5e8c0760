/*
 * Table-driven checks of how the shop's JSON reply is read and of when its notice is shown. The
 * reply tests pass parsed JSON to Read, which gives either a filled reply or nothing plus an error
 * text. The rule tests give Decide two flags named like those of the reply, a stored skip date and
 * a fixed time written in the table. A trace in each loop names the row that failed, since the
 * rows share their assertions.
 */
#include "rewards/SmartShopNoticeRules.h"
#include "rewards/SmartShopReply.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using Json = RecordJson::Json;
using Show = SmartShopNoticeRules::Show;

// The parse result is dereferenced unchecked, so pass only text that is known to parse, such as
// 2027-03-10T09:00:00.
DateTimeText::Value At(const char* iso) { return *DateTimeText::Parse(iso); }

} // namespace

// The range is that of a 32-bit int: 2147483647 is read, 2147483648 gives nothing as text or as
// number. Spaces around the digits and one sign are allowed, but a fraction, a trailing letter or
// a second sign spoils the whole text; it is not read up to the first bad character.
TEST(SmartShopReply, CountsComeAsIntegersOrAsTextsHoldingOne)
{
    struct CountCase {
        Json value;
        std::optional<int> count;
    };
    // The two Json(...) rows arrive as signed and unsigned 64-bit numbers, so both need a range
    // check: cut down to an int, 18446744073709551615 would turn into -1. 1.0 and true are refused
    // for their JSON type, although both would convert to 1.
    const CountCase cases[] = {
        { 1, 1 },
        { 0, 0 },
        { -3, -3 },
        { "1", 1 },
        { " 7 ", 7 },
        { "+2", 2 },
        { "-1", -1 },
        { "2147483647", 2147483647 },
        { "2147483648", std::nullopt },
        { Json(2147483648LL), std::nullopt },
        { Json(18446744073709551615ULL), std::nullopt },
        { "", std::nullopt },
        { "  ", std::nullopt },
        { "+", std::nullopt },
        { "+-1", std::nullopt },
        { "1.0", std::nullopt },
        { "1a", std::nullopt },
        { "yes", std::nullopt },
        { 1.0, std::nullopt },
        { true, std::nullopt },
        { nullptr, std::nullopt },
        { Json::array({ 1 }), std::nullopt },
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(SmartShopReply::ReadCount(c.value), c.count);
    }
}

// A notice is either an empty object, which is readable, or one with urgency, title and msg. Null,
// a missing notice, a missing urgency or title, or a number as msg makes the whole reply
// unreadable, even though activated could be read.
TEST(SmartShopReply, TheShopAndItsNoticeAreReadOrTheReplyIsUnreadable)
{
    struct ReplyCase {
        const char* body;
        bool readable;
        bool activated = false;
        bool noticeNew = false;
        bool activeNotice = false;
        const char* title = "";
        const char* message = "";
    };
    // Urgency 0 gives an active notice that is not new; "1" gives one that is both active and new.
    // The notice is read even when the shop is not activated.
    const ReplyCase cases[] = {
        { R"({"data":{"shop":{"activated":1},"reward":{"notice":{}}}})", true, true },
        { R"({"data":{"shop":{"activated":"1"},"reward":{"notice":{}}}})", true, true },
        { R"({"data":{"shop":{"activated":0},"reward":{"notice":{}}}})", true, false },
        { R"({"data":{"shop":{"activated":"0"},"reward":{"notice":{}}}})", true, false },
        { R"({"data":{"shop":{"activated":1},"reward":{"notice":{"urgency":0,"title":"T","msg":"M"}}}})", true, true,
            false, true, "T", "M" },
        { R"({"data":{"shop":{"activated":0},"reward":{"notice":{"urgency":"1","title":"T","msg":"M"}}}})", true, false,
            true, true, "T", "M" },
        { "{}", false },
        { "[]", false },
        { R"({"data":{"reward":{"notice":{}}}})", false },
        { R"({"data":{"shop":{},"reward":{"notice":{}}}})", false },
        { R"({"data":{"shop":{"activated":"on"},"reward":{"notice":{}}}})", false },
        { R"({"data":{"shop":{"activated":1}}})", false },
        { R"({"data":{"shop":{"activated":1},"reward":{}}})", false },
        { R"({"data":{"shop":{"activated":1},"reward":{"notice":null}}})", false },
        { R"({"data":{"shop":{"activated":1},"reward":{"notice":{"title":"T","msg":"M"}}}})", false },
        { R"({"data":{"shop":{"activated":1},"reward":{"notice":{"urgency":0,"msg":"M"}}}})", false },
        { R"({"data":{"shop":{"activated":1},"reward":{"notice":{"urgency":0,"title":"T","msg":5}}}})", false },
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.body);
        std::string error;
        const std::optional<SmartShopReply> reply = SmartShopReply::Read(Json::parse(c.body), error);
        ASSERT_EQ(reply.has_value(), c.readable);
        // A refused reply has no fields to compare, but it must say why.
        if (!reply) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(reply->activated, c.activated);
        EXPECT_EQ(reply->noticeNew, c.noticeNew);
        EXPECT_EQ(reply->activeNotice, c.activeNotice);
        EXPECT_EQ(reply->title, c.title);
        EXPECT_EQ(reply->message, c.message);
    }
}

// A title above the limit is shortened; it does not make the reply unreadable.
TEST(SmartShopReply, OverlongTextsAreCutBetweenCharacters)
{
    // "가" is three bytes: the limit falls inside a character.
    std::string title;
    // Growing by whole characters stops one to three bytes above the limit, whatever its value. A
    // limit of 100 would give 102 bytes, and the longest whole-character cut would be 99.
    while (title.size() <= SmartShopReply::kMaxTitleBytes)
        title += "가";
    Json body = Json::parse(R"({"data":{"shop":{"activated":1},"reward":{"notice":{"urgency":0,"msg":"M"}}}})");
    body["data"]["reward"]["notice"]["title"] = title;
    std::string error;
    const std::optional<SmartShopReply> reply = SmartShopReply::Read(body, error);
    ASSERT_TRUE(reply);
    EXPECT_LE(reply->title.size(), SmartShopReply::kMaxTitleBytes);
    EXPECT_EQ(reply->title.size() % 3, 0u);
    // A search with rfind from position 0 can match only at the start, so this checks that the
    // result is a prefix of the title.
    EXPECT_EQ(title.rfind(reply->title, 0), 0u);
}

// The stored date is three calendar days ahead at midnight, whatever the time of day. The later
// rows cross a year end and the leap day: 27 February 2028 plus three days is 1 March.
TEST(SmartShopNoticeRules, TheBoxTickedOnTheTenthStoresTheThirteenth)
{
    struct SkipCase {
        const char* today;
        // Month first: 03/01/2028 is 1 March.
        const char* stored;
    };
    const SkipCase cases[] = {
        { "2027-03-10T09:00:00", "03/13/2027 00:00:00" },
        { "2027-03-10T23:59:59", "03/13/2027 00:00:00" },
        { "2027-12-30T12:00:00", "01/02/2028 00:00:00" },
        { "2028-02-27T08:00:00", "03/01/2028 00:00:00" },
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.today);
        EXPECT_EQ(SmartShopNoticeRules::SkipDate(At(c.today)), c.stored);
    }
}

// A new notice is shown despite a stored date and without the active flag. Otherwise a stored date
// is compared by calendar day, not by time.
TEST(SmartShopNoticeRules, TheNoticeStaysHiddenThroughTheSkipDayAndShowsFromTheNext)
{
    struct DecideCase {
        bool noticeNew;
        bool activeNotice;
        const char* stored;
        const char* now;
        Show show;
    };
    // The row with an ISO stored date shows that this form is read as well as the month-first one
    // from SkipDate. Unreadable text would give ExpiredSkip there, not None.
    const DecideCase cases[] = {
        { false, false, "", "2027-03-11T10:00:00", Show::None },
        { false, true, "", "2027-03-11T10:00:00", Show::First },
        { false, true, "03/13/2027 00:00:00", "2027-03-10T09:00:01", Show::None },
        { false, true, "03/13/2027 00:00:00", "2027-03-11T00:00:00", Show::None },
        { false, true, "03/13/2027 00:00:00", "2027-03-13T00:00:00", Show::None },
        // Later than the stored midnight, but still the skip day.
        { false, true, "03/13/2027 00:00:00", "2027-03-13T23:59:59", Show::None },
        { false, true, "03/13/2027 00:00:00", "2027-03-14T00:00:00", Show::ExpiredSkip },
        { false, true, "03/13/2027 00:00:00", "2027-04-01T12:00:00", Show::ExpiredSkip },
        { false, true, "2027-03-13T00:00:00", "2027-03-13T18:00:00", Show::None },
        { true, true, "03/13/2027 00:00:00", "2027-03-11T10:00:00", Show::New },
        { true, false, "", "2027-03-11T10:00:00", Show::New },
    };
    for (const DecideCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + " at " + c.now);
        EXPECT_EQ(SmartShopNoticeRules::Decide(c.noticeNew, c.activeNotice, c.stored, At(c.now)), c.show);
    }
    // These compare characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(SmartShopNoticeRules::EventPart(Show::New), "New");
    EXPECT_STREQ(SmartShopNoticeRules::EventPart(Show::ExpiredSkip), "ExpiredSkipNotice");
    EXPECT_STREQ(SmartShopNoticeRules::EventPart(Show::First), "");
}

// On 11 March a readable 13 March would still hide the notice, so ExpiredSkip can come only from
// the failed parse.
TEST(SmartShopNoticeRules, AnUnreadableSkipDateCountsAsBehindUs)
{
    // Must exist before Decide is called, to catch the line it logs.
    LogCapture log(true);
    EXPECT_EQ(SmartShopNoticeRules::Decide(false, true, "13.03.2027", At("2027-03-11T10:00:00")), Show::ExpiredSkip);
    // An assertion that ends the test, because lines[0] below needs an entry.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("skip date"), std::string::npos);
}
