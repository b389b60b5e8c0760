#pragma once

#include <string>

// One open push stream as the hub sees it; the front owns the connection behind it.
class PushSink {
public:
    virtual ~PushSink() = default;
    // Queues `event` for the client; any thread, never blocks. A client that does not read is
    // dropped by the front.
    virtual void Send(std::string event) = 0;
};
