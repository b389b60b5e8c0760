#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

// A token bucket per client: `perSecond` requests a second on average, bursts up to twice that.
// 0 turns the limit off.
class RateLimiter {
public:
    explicit RateLimiter(double perSecond);

    bool Allow(const std::string& client, std::chrono::steady_clock::time_point now);

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point refilled;
    };

    double _perSecond;
    double _burst;
    std::unordered_map<std::string, Bucket> _buckets;
    std::mutex _mutex;
};
