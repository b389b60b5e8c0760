/*
 * Tells the time in whole UTC seconds and converts it to and from text. Now picks between the
 * system clock and a chosen start that runs on. Parsing and formatting share the same date
 * helpers, so impossible dates are refused alike, and week keys come out in the same form as
 * dates.
 */
#include "core/ServiceClock.h"

#include <cstdio>

using namespace std::chrono;

ServiceClock::ServiceClock(TimePoint start)
    : _start(start)
{
}

ServiceClock::TimePoint ServiceClock::Now() const
{
    if (!_start)
        return floor<seconds>(system_clock::now());
    // The steady clock measures the time since construction, so setting the system clock doesn't
    // disturb a chosen start.
    return *_start + duration_cast<seconds>(steady_clock::now() - _startedAt);
}

namespace {

// Refuses days the calendar lacks, such as 30 February.
std::optional<sys_days> ParseDate(int y, int m, int d)
{
    const year_month_day ymd { year { y }, month { static_cast<unsigned>(m) }, day { static_cast<unsigned>(d) } };
    if (!ymd.ok())
        return std::nullopt;
    return sys_days { ymd };
}

} // namespace

std::optional<ServiceClock::TimePoint> ServiceClock::ParseIso(const std::string& text)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    // `%n` stores how many characters were read and doesn't count among the 6 results; what
    // follows that position is the zone.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6)
        return std::nullopt;
    const std::string zone = text.substr(static_cast<size_t>(used));
    if (!zone.empty() && zone != "Z" && zone != "+00:00")
        return std::nullopt;
    const auto date = ParseDate(y, mo, d);
    // `%2d` also reads a sign, so negative values have to be ruled out too.
    if (!date || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return std::nullopt;
    return *date + hours { h } + minutes { mi } + seconds { s };
}

namespace {

std::string FormatDate(sys_days day)
{
    const year_month_day ymd { day };
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
        static_cast<unsigned>(ymd.day()));
    return text;
}

} // namespace

std::string ServiceClock::FormatIso(TimePoint t)
{
    const sys_days day = floor<days>(t);
    const hh_mm_ss time { t - day };
    char text[16];
    std::snprintf(text, sizeof text, "T%02d:%02d:%02dZ", static_cast<int>(time.hours().count()),
        static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()));
    return FormatDate(day) + text;
}

std::string ServiceClock::WeekOf(TimePoint t)
{
    const sys_days day = floor<days>(t);
    const weekday wd { day };
    // Weekday subtraction wraps to 0 to 6 days: Sunday minus Monday is 6, so 2026-12-27 goes back
    // to 2026-12-21, and a Monday stays.
    const sys_days monday = day - (wd - Monday);
    return FormatDate(monday);
}

std::optional<std::string> ServiceClock::WeekOfDate(const std::string& date)
{
    int y = 0, m = 0, d = 0, used = 0;
    // Text left after the day, as in "2026-12-21T10", makes `used` differ from the size and is
    // refused.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 || static_cast<size_t>(used) != date.size())
        return std::nullopt;
    const auto day = ParseDate(y, m, d);
    if (!day)
        return std::nullopt;
    return WeekOf(*day);
}
