#pragma once

#include "http/RateLimiter.h"
#include "http/StreamingServer.h"
#include "push/PushHub.h"
#include "routes/RouteContext.h"

#include <httplib.h>
#include <string>

// The service's HTTP side: the routes, the push streams, the client-secret check on /api/..., the rate limit, the
// body limit and one log line per request on stderr.
class HttpService {
public:
    struct Settings {
        std::string secret;
        std::string publicUrl;
        double ratePerSecond = 0;
        std::int64_t accessTokenSeconds = 3600;
    };

    HttpService(Store& store, const ServiceClock& clock, Settings settings);

    // The port bound (a free one for 0), or nothing when the address cannot be bound.
    std::optional<int> Bind(const std::string& host, int port);
    // Serves until Stop; requests in flight finish first.
    bool Run();
    void Stop();
    bool IsRunning() const { return _server.is_running(); }

    static constexpr size_t kBodyLimit = 64 * 1024;

private:
    httplib::Server::HandlerResponse Admit(const httplib::Request& req, httplib::Response& res);
    // A JSON body for the errors no route answered (no such route, a body too large).
    static httplib::Server::HandlerResponse AnswerError(const httplib::Request& req, httplib::Response& res);
    bool SecretMatches(const std::string& given) const;
    static std::string ClientOf(const httplib::Request& req);
    static void Log(const httplib::Request& req, const httplib::Response& res);

    PushHub _push;
    StreamingServer _server;
    RouteContext _context;
    std::string _secret;
    RateLimiter _limiter;
};
