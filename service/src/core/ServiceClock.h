#pragma once

#include <chrono>
#include <optional>
#include <string>

// The service's clock: real UTC time, or a clock started at a chosen instant (for tests) that
// runs on from there at real speed.
class ServiceClock {
public:
    using TimePoint = std::chrono::sys_seconds;

    ServiceClock() = default;
    explicit ServiceClock(TimePoint start);

    TimePoint Now() const;

    // "2026-12-21T10:00:00Z" (the zone may be left out, or given as +00:00).
    static std::optional<TimePoint> ParseIso(const std::string& text);
    static std::string FormatIso(TimePoint t);
    // The week a moment belongs to, named by its Monday: "2026-12-21". Weeks begin Monday 00:00 UTC.
    static std::string WeekOf(TimePoint t);
    // The week key of any date "YYYY-MM-DD" inside it.
    static std::optional<std::string> WeekOfDate(const std::string& date);

private:
    std::optional<TimePoint> _start;
    std::chrono::steady_clock::time_point _startedAt = std::chrono::steady_clock::now();
};
