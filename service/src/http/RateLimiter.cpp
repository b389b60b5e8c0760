#include "http/RateLimiter.h"

#include <algorithm>

namespace {

// Beyond this many clients the full buckets (idle clients) are forgotten.
constexpr size_t kMaxClients = 10000;

} // namespace

RateLimiter::RateLimiter(double perSecond)
    : _perSecond(perSecond)
    , _burst(perSecond * 2)
{
}

bool RateLimiter::Allow(const std::string& client, std::chrono::steady_clock::time_point now)
{
    if (_perSecond <= 0)
        return true;
    std::lock_guard lock(_mutex);
    if (_buckets.size() > kMaxClients) {
        std::erase_if(_buckets, [&](const auto& entry) {
            const double idle = std::chrono::duration<double>(now - entry.second.refilled).count();
            return entry.second.tokens + idle * _perSecond >= _burst;
        });
    }
    auto [it, added] = _buckets.try_emplace(client, Bucket { _burst, now });
    Bucket& b = it->second;
    const double elapsed = std::chrono::duration<double>(now - b.refilled).count();
    b.tokens = std::min(_burst, b.tokens + elapsed * _perSecond);
    b.refilled = now;
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}
