#include "platform/nrbf/NrbfDateTime.h"

#include <chrono>
#include <ctime>

NrbfDateTime NrbfDateTime::NowLocal()
{
    const auto now = std::chrono::system_clock::now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&seconds, &local);
    const std::int64_t utcTicks = kUnixEpochTicks + sinceEpoch / 100;
    return { utcTicks + static_cast<std::int64_t>(local.tm_gmtoff) * kTicksPerSecond, Kind::Local };
}
