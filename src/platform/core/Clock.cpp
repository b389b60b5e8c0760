/*
 * Reads the calendar time and parses ISO date texts. Everything turns on one optional start
 * moment: while it is empty the system clock answers, and once it is set UtcNow() adds the real
 * time counted by Time. That count moves only when a frame begins, so reads within one frame
 * agree.
 */
#include "platform/core/Clock.h"

#include "platform/core/Time.h"

#include <charconv>
#include <ctime>

namespace {

std::optional<Clock::TimePoint>& Start()
{
    static std::optional<Clock::TimePoint> start;
    return start;
}

// Reads exactly `count` characters as a number and checks the bounds itself, so callers may pass
// any position.
bool Digits(std::string_view text, size_t at, size_t count, int& value)
{
    if (at + count > text.size())
        return false;
    const char* first = text.data() + at;
    const auto result = std::from_chars(first, first + count, value);
    // from_chars stops at the first character it cannot use: "1a" parses as 1 but ends one short,
    // and is refused.
    return result.ec == std::errc() && result.ptr == first + count;
}

} // namespace

Clock::TimePoint Clock::UtcNow()
{
    if (!Start())
        return std::chrono::system_clock::now();
    // A start of 12:00:00 with 90.5 s counted reads 12:01:30.5; the count runs from Time's own
    // start, not from the SetStart() call.
    const auto spent = std::chrono::duration<double>(Time::realtimeSinceStartup());
    return *Start() + std::chrono::duration_cast<std::chrono::system_clock::duration>(spent);
}

void Clock::SetStart(TimePoint start) { Start() = start; }
void Clock::FollowSystem() { Start().reset(); }

std::optional<std::chrono::sys_seconds> Clock::ParseIso(std::string_view text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test must come before the separators are indexed.
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) || text[7] != '-'
        || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != ' ') || !Digits(text, 11, 2, hour)
        || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' || !Digits(text, 17, 2, second))
        return std::nullopt;
    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
    }
    if (at < text.size() && text[at] == 'Z')
        ++at;
    if (at != text.size())
        return std::nullopt;
    const std::chrono::year_month_day date { std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
        std::chrono::day(static_cast<unsigned>(day)) };
    // ok() knows month lengths and leap years: 2024-02-29 passes, 2023-02-29 does not.
    if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return std::chrono::sys_days(date) + std::chrono::hours(hour) + std::chrono::minutes(minute)
        + std::chrono::seconds(second);
}

std::chrono::seconds Clock::LocalOffset(TimePoint moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local {};
    localtime_r(&seconds, &local);
    // Seconds east of UTC, daylight saving at that moment included: UTC+9 gives 32400.
    return std::chrono::seconds(local.tm_gmtoff);
}
