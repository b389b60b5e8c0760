#include "store/AnalyticsRetention.h"

#include <cstdio>

AnalyticsRetention::AnalyticsRetention(Store& store, const ServiceClock& clock, int days)
    : _store(store)
    , _clock(clock)
    , _days(days)
    , _thread(&AnalyticsRetention::Loop, this)
{
}

AnalyticsRetention::~AnalyticsRetention()
{
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _stop.notify_one();
    _thread.join();
}

void AnalyticsRetention::Loop()
{
    std::unique_lock lock(_mutex);
    while (!_stopping) {
        const std::string before = ServiceClock::FormatIso(_clock.Now() - std::chrono::days(_days));
        try {
            if (const auto deleted = _store.DeleteAnalyticsBefore(before))
                std::fprintf(stderr, "analytics: %lld events before %s deleted\n", static_cast<long long>(deleted),
                    before.c_str());
        } catch (const DatabaseError& e) {
            std::fprintf(stderr, "analytics: retention failed: %s\n", e.what());
        }
        _stop.wait_for(lock, std::chrono::hours(1), [this] { return _stopping; });
    }
}
