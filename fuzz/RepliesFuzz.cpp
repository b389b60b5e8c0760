/*
 * Gives one input to two groups of readers. If it parses as JSON, it goes through the reply
 * records, which must survive being written and read again, and through the smart shop reader,
 * whose texts must keep to their limits. Whether it parses or not, it also goes as plain text to
 * the rules for closed notices and skip dates; their results are dropped, so there only a crash or
 * a sanitizer report counts.
 */
#include "online/CheckNewDBUser_Response.h"
#include "online/GetUserBackUpData_Response.h"
#include "online/MarketInfo_Response.h"
#include "online/Notice_Response.h"
#include "online/RankingScore_Response.h"
#include "online/ResponseAppServiceBackUpData.h"
#include "online/SetUserBackUpData_Response.h"
#include "online/TodayCloseRules.h"
#include "online/UserPushToken_Response.h"
#include "platform/core/Log.h"
#include "rewards/SmartShopNoticeRules.h"
#include "rewards/SmartShopReply.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A record that was read is written and read again: the second reading must give the same text.
template <class Record> void ReadAndRoundTrip(const RecordJson::Json& json)
{
    const std::optional<Record> read = Record::FromJson(json);
    if (!read)
        return;
    // The first writing is the reference, not the input, because a record need not keep all that
    // it was given.
    const std::string written = RecordJson::Text(read->ToJson());
    const std::optional<Record> again = Record::FromJson(RecordJson::Json::parse(written));
    if (!again || RecordJson::Text(again->ToJson()) != written)
        __builtin_trap();
}

// Runs during static initialisation, so the log is quiet before the first input arrives.
const bool kQuiet = [] {
    Log::SetEcho(false);
    return true;
}();

} // namespace

// Every reply record the client reads, fed the same bytes; and the closed-for-the-day texts and
// the smart shop's skip date, which come from the preference store.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<RecordJson::Json> json = RecordJson::Parse(text)) {
        ReadAndRoundTrip<MarketInfo_Response>(*json);
        ReadAndRoundTrip<Notice_Response>(*json);
        ReadAndRoundTrip<RankingScore_Response>(*json);
        ReadAndRoundTrip<UserPushToken_Response>(*json);
        ReadAndRoundTrip<CheckNewDBUser_Response>(*json);
        ReadAndRoundTrip<GetUserBackUpData_Response>(*json);
        ReadAndRoundTrip<SetUserBackUpData_Response>(*json);
        ReadAndRoundTrip<ResponseAppServiceBackUpData>(*json);
        std::string error;
        // A refused reply passes; only an accepted one is measured, and a text of exactly the
        // limit is still allowed.
        if (const std::optional<SmartShopReply> shop = SmartShopReply::Read(*json, error); shop
            && (shop->title.size() > SmartShopReply::kMaxTitleBytes
                || shop->message.size() > SmartShopReply::kMaxMessageBytes))
            __builtin_trap();
    }
    TodayCloseRules::IsExpired(text, DateTimeText::MinValue());
    // Two notices with different ids, so that a text can treat one unlike the other.
    std::vector<Notice_Response_Item> items(2);
    items[0].id = 3;
    items[1].id = 7;
    TodayCloseRules::Filter(items, text);
    SmartShopNoticeRules::Decide(false, true, text, DateTimeText::MinValue());
    return 0;
}
