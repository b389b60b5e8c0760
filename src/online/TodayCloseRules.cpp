/*
 * Works on the close list as plain text and stores nothing, so the caller has to write the
 * returned text back. Entries does the splitting both for Filter, which compares ids as numbers
 * through ClosedIds, and for Removed, which compares them as text. IsExpired judges one time for
 * the list as a whole.
 */
#include "online/TodayCloseRules.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>

namespace {

// The entries between the "_"s, empty ones included.
std::vector<std::string_view> Entries(std::string_view todayClose)
{
    std::vector<std::string_view> entries;
    size_t start = 0;
    // The <= makes a trailing "_" yield a last empty entry: "3_" gives "3" and "". After the last
    // entry start is size + 1, which ends the loop.
    while (start <= todayClose.size()) {
        const size_t end = std::min(todayClose.find('_', start), todayClose.size());
        entries.push_back(todayClose.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::vector<int> ClosedIds(std::string_view todayClose)
{
    std::vector<int> ids;
    for (const std::string_view token : Entries(todayClose)) {
        int id = 0;
        // from_chars needs no terminating zero, which a string_view does not promise. The end
        // pointer is compared so that "12a" is skipped instead of read as 12; a number too large
        // for int is skipped through ec.
        const auto parsed = std::from_chars(token.data(), token.data() + token.size(), id);
        if (!token.empty() && parsed.ec == std::errc() && parsed.ptr == token.data() + token.size())
            ids.push_back(id);
        else
            Log::Warning("Main.CheckTodayCloseList() / skipped a TodayClose entry that is no notice id");
    }
    return ids;
}

} // namespace

bool TodayCloseRules::IsExpired(std::string_view closeTime, DateTimeText::Value nowUtc)
{
    const std::optional<DateTimeText::Value> closed = DateTimeText::Parse(closeTime);
    if (!closed) {
        Log::Warning("Main.NoticeWebInit() / TodayCloseTime cannot be read as a date: it counts as a day ago");
        return true;
    }
    const auto gap = nowUtc - *closed;
    Log::Info("=====gapTime: " + std::to_string(gap.count())
        + " s / totalDays: " + std::to_string(std::chrono::duration<double, std::ratio<86400>>(gap).count()));
    // Exactly 24 hours count as expired. A closeTime later than nowUtc gives a negative gap, which
    // does not.
    return gap >= kLifetime;
}

std::vector<Notice_Response_Item> TodayCloseRules::Filter(
    const std::vector<Notice_Response_Item>& items, std::string_view todayClose)
{
    // Returning here also avoids the warning that ClosedIds would log for the one empty entry of
    // an empty text.
    if (todayClose.empty())
        return items;
    const std::vector<int> closed = ClosedIds(todayClose);
    std::vector<Notice_Response_Item> shown;
    std::copy_if(items.begin(), items.end(), std::back_inserter(shown), [&closed](const Notice_Response_Item& item) {
        return std::find(closed.begin(), closed.end(), item.id) == closed.end();
    });
    return shown;
}

std::string TodayCloseRules::Added(std::string_view todayClose, int id)
{
    // An id already in the list is added again: "3" and 3 give "3_3". Filter is not affected by
    // that, and Removed takes out both.
    std::string joined(todayClose);
    if (!joined.empty())
        joined += '_';
    return joined + std::to_string(id);
}

std::string TodayCloseRules::Removed(std::string_view todayClose, int id)
{
    // Empty entries are dropped along the way: removing 12 from "3_12__7" gives "3_7".
    const std::string removed = std::to_string(id);
    std::string kept;
    for (const std::string_view token : Entries(todayClose))
        if (!token.empty() && token != removed)
            kept += (kept.empty() ? "" : "_") + std::string(token);
    return kept;
}
