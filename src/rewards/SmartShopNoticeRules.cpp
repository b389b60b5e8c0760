/*
 * Turns two notice flags, a stored skip date and the current time into the choice to show or hide
 * the notice. SkipDate writes the text that Decide later parses back, and both cut times to whole
 * days, so the hour never matters.
 */
#include "rewards/SmartShopNoticeRules.h"

#include "platform/core/Log.h"

#include <chrono>

namespace {

std::chrono::sys_days Day(DateTimeText::Value moment) { return std::chrono::floor<std::chrono::days>(moment); }

} // namespace

std::string SmartShopNoticeRules::SkipDate(DateTimeText::Value today)
{
    // Ticked on the 10th at 23:50, this gives midnight of the 13th; Decide hides the notice
    // through the 13th and shows it on the 14th.
    return DateTimeText::Format(Day(today) + std::chrono::days(kSkipDays));
}

SmartShopNoticeRules::Show SmartShopNoticeRules::Decide(
    bool noticeNew, bool activeNotice, std::string_view skipDate, DateTimeText::Value now)
{
    if (noticeNew)
        return Show::New;
    if (!activeNotice)
        return Show::None;
    if (skipDate.empty())
        return Show::First;
    const std::optional<DateTimeText::Value> until = DateTimeText::Parse(skipDate);
    if (!until) {
        Log::Warning("SmartShopNoticeRules.Decide() / the stored skip date cannot be read; the notice shows");
        return Show::ExpiredSkip;
    }
    // By calendar day: on the skip day itself, whatever the hour, the notice stays hidden.
    return Day(now) > Day(*until) ? Show::ExpiredSkip : Show::None;
}

const char* SmartShopNoticeRules::EventPart(Show show)
{
    switch (show) {
    case Show::New:
        return "New";
    case Show::ExpiredSkip:
        return "ExpiredSkipNotice";
    case Show::First:
    case Show::None:
        break;
    }
    return "";
}
