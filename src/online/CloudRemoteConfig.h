#pragma once

#include "online/CloudController.h"
#include "online/RemoteConfigData.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"

#include <optional>

class AppServiceController;

// The remote switches: fetched from the app service, or taken from the cache while it is younger
// than CloudController::kRemoteConfigCacheSeconds. Main thread only.
class CloudRemoteConfig {
public:
    // The cached values when they are fresh, else a fetch from the service.
    void Fetch();
    // A fetch as it ended: every value is logged and applied; a failed one changes nothing.
    void Complete(const CloudController::RemoteConfigFetch& fetch);
    const std::optional<RemoteConfigData>& data() const { return _data; }
    void Stop() { _fetch.Stop(); }

private:
    FrameTask Thread_Fetch(AppServiceController& service);

    std::optional<RemoteConfigData> _data;
    TaskHandle _fetch;
};
