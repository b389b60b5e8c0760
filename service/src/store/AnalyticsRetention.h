#pragma once

#include "core/ServiceClock.h"
#include "store/Store.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// Deletes analytics events older than `days` at start and then every hour, until destroyed.
class AnalyticsRetention {
public:
    AnalyticsRetention(Store& store, const ServiceClock& clock, int days);
    ~AnalyticsRetention();
    AnalyticsRetention(const AnalyticsRetention&) = delete;
    AnalyticsRetention& operator=(const AnalyticsRetention&) = delete;

private:
    void Loop();

    Store& _store;
    const ServiceClock& _clock;
    int _days;
    bool _stopping = false;
    std::mutex _mutex;
    std::condition_variable _stop;
    std::thread _thread;
};
