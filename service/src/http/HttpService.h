#pragma once

#include "http/FrontHandler.h"
#include "http/HttpFront.h"
#include "http/RateLimiter.h"
#include "http/Router.h"
#include "push/PushHub.h"
#include "routes/RouteContext.h"

#include <optional>
#include <string>

// The service's HTTP side: the routes, the push streams, the client-secret check on /api/..., the
// rate limit and one log line per request on stderr, behind the front.
class HttpService : public FrontHandler {
public:
    struct Settings {
        std::string secret;
        std::string publicUrl;
        double ratePerSecond = 0;
        std::int64_t accessTokenSeconds = 3600;
        FrontSettings front;
        const Federation* federation = nullptr;
    };

    // The one header that carries the game's client secret.
    static constexpr const char* kSecretHeader = "x-velm-client-secret";

    HttpService(Store& store, const ServiceClock& clock, Settings settings);
    ~HttpService() override;

    // The port bound (a free one for 0), or nothing when the address cannot be bound.
    std::optional<int> Bind(const std::string& host, int port);
    // Serves until Stop; requests in flight finish first.
    bool Run();
    void Stop();
    bool IsRunning() const { return _front.IsRunning(); }

    bool Admit(const Request& req, bool headComplete) override;
    void Handle(Request& req, Response& res) override;
    bool OpenStream(Request& req, Response& res, const std::shared_ptr<PushSink>& sink) override;
    void Log(const Request& req, int status, double milliseconds) override;

private:
    void Route(Request& req, Response& res);
    bool SecretMatches(const std::string& given) const;
    // The client a request is charged to: behind a proxy on this machine, the one it names.
    static std::string ClientOf(const Request& req);

    Router _router;
    PushHub _push;
    RouteContext _context;
    std::string _secret;
    RateLimiter _limiter;
    // Last: it stops (and its threads end) before what its handlers use goes away.
    HttpFront _front;
};
