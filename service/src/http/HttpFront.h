#pragma once

#include "http/FrontHandler.h"
#include "http/FrontSettings.h"

#include <memory>
#include <optional>
#include <string>

// The service's one HTTP/1.1 front (Boost.Beast on Asio): event-driven, so a slow, idle or
// hostile connection holds a few kilobytes and a descriptor but no thread. Requests are read in
// full within the limits of FrontSettings, then run on a bounded pool; push streams stay on the
// event loop. Beast and Asio stay inside HttpFront.cpp.
class HttpFront {
public:
    HttpFront(FrontHandler& handler, const FrontSettings& settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // The port bound (a free one for 0), or nothing when the address cannot be bound (one in use
    // by another process included: the port is never shared).
    std::optional<int> Bind(const std::string& host, int port);
    // Serves until Stop; requests in flight are answered first.
    bool Run();
    // Any thread, any time after construction.
    void Stop();
    bool IsRunning() const;

    // Inside HttpFront.cpp, where the connections reach it.
    class Impl;

private:
    std::unique_ptr<Impl> _impl;
};
