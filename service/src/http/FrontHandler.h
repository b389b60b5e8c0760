#pragma once

#include "http/Request.h"
#include "http/Response.h"
#include "push/PushSink.h"

#include <memory>

// What the front asks of the service. Admit runs on the event loop and must be quick; the others
// run on the pool, where waiting for the database holds no connection but their own.
class FrontHandler {
public:
    virtual ~FrontHandler() = default;
    // Called when the request line has arrived (`headComplete` false: method, target and address
    // are known) and again with the whole head; false answers 429 and closes.
    virtual bool Admit(const Request& req, bool headComplete) = 0;
    virtual void Handle(Request& req, Response& res) = 0;
    // A request for a push stream: true when `sink` now receives the stream's events; otherwise
    // `res` holds the refusal.
    virtual bool OpenStream(Request& req, Response& res, const std::shared_ptr<PushSink>& sink) = 0;
    // One line per request, after it was answered.
    virtual void Log(const Request& req, int status, double milliseconds) = 0;
};
