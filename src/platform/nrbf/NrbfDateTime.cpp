/*
 * Turns one clock reading into local ticks: UTC ticks plus the offset, so an offset of two hours
 * adds 72,000,000,000 ticks.
 */
#include "platform/nrbf/NrbfDateTime.h"

#include "platform/core/Clock.h"

#include <chrono>
#include <ctime>

NrbfDateTime NrbfDateTime::NowLocal()
{
    const auto now = Clock::UtcNow();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const std::int64_t utcTicks = kUnixEpochTicks + sinceEpoch / 100;
    return { utcTicks + Clock::LocalOffset(now).count() * kTicksPerSecond, Kind::Local };
}
