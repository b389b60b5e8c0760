/*
 * Converts between second-precision date-times and the service's text, and reads the game's clock
 * in either UTC or local time. Both readings share one type that carries no zone, so callers must
 * remember which kind they hold before comparing two values.
 */
#include "online/DateTimeText.h"

#include "platform/core/Clock.h"

#include <cstdio>

DateTimeText::Value DateTimeText::MinValue()
{
    return std::chrono::sys_days(std::chrono::year(1) / std::chrono::January / 1);
}

DateTimeText::Value DateTimeText::UtcNow()
{
    return std::chrono::time_point_cast<std::chrono::seconds>(Clock::UtcNow());
}

DateTimeText::Value DateTimeText::LocalNow()
{
    const Clock::TimePoint now = Clock::UtcNow();
    // The offset is asked for the same instant that is shifted, so a daylight-saving change cannot
    // fall between two clock readings.
    return std::chrono::time_point_cast<std::chrono::seconds>(now) + Clock::LocalOffset(now);
}

std::string DateTimeText::Format(Value value)
{
    // Rounding down, not toward zero, keeps the time of day non-negative before 1970: one second
    // before the epoch gives 12/31/1969 23:59:59.
    const auto days = std::chrono::floor<std::chrono::days>(value);
    const std::chrono::year_month_day date(days);
    const std::chrono::hh_mm_ss time(value - days);
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d:%02d", static_cast<unsigned>(date.month()),
        static_cast<unsigned>(date.day()), static_cast<int>(date.year()), static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return text;
}

std::optional<DateTimeText::Value> DateTimeText::Parse(std::string_view text)
{
    std::optional<Value> read = Clock::ParseIso(text);
    // "MM/dd/yyyy HH:mm:ss" read as "yyyy-MM-ddTHH:mm:ss".
    if (!read && text.size() == 19 && text[2] == '/' && text[5] == '/' && text[10] == ' ') {
        // "03/07/2024 18:05:09" is rearranged to "2024-03-07T18:05:09", leaving the range checks
        // to ParseIso.
        const std::string iso = std::string(text.substr(6, 4)) + "-" + std::string(text.substr(0, 2)) + "-"
            + std::string(text.substr(3, 2)) + "T" + std::string(text.substr(11));
        read = Clock::ParseIso(iso);
    }
    return read;
}
