#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// The game's calendar clock (UTC), for the rules that count hours and days. It follows the
// system clock unless a start moment is set (the runner's `--now`): it then reads that moment
// plus the real time the run has spent, so a scripted run sees the same dates every time.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint UtcNow();
    static void SetStart(TimePoint start);
    static void FollowSystem();

    // "YYYY-MM-DDTHH:MM:SS" with an optional fraction (dropped) and "Z" (UTC); nothing for any
    // other text. Whole seconds, so that every year from 1 to 9999 fits.
    static std::optional<std::chrono::sys_seconds> ParseIso(std::string_view text);
    // The offset of the machine's local time from UTC at `moment`.
    static std::chrono::seconds LocalOffset(TimePoint moment);
};
