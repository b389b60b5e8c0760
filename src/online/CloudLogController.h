#pragma once

#include "online/RecordJson.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Analytics events: the parts of a name joined with "_", appended to "analytics.jsonl" in the
// state folder and sent to the service in batches (unless the setting
// TUMBLESHOT_ANALYTICS_SEND is "off"). Dropped while the hosted services are not ready.
class CloudLogController {
public:
    static constexpr std::size_t kMaxBatch = 50;
    static constexpr std::size_t kMaxQueued = 1000;

    static void LogEvent(std::initializer_list<std::string_view> parts);

    // The events recorded since the last call (the runner's dump).
    static std::vector<std::string> TakeRecentEvents();
    // The same, left in place for the next call.
    static const std::vector<std::string>& RecentEvents();
    // Nothing queued, nothing recorded (tests, a new run in the same process).
    static void Reset();

private:
    static void Record(const std::string& name);
    static void Flush();
};
