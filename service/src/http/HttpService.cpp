#include "http/HttpService.h"

#include "crypto/Crypto.h"
#include "http/Utf8.h"
#include "routes/CsrfToken.h"
#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

bool IsLoopback(const std::string& address)
{
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

std::string_view PathOf(const std::string& target) { return std::string_view(target).substr(0, target.find('?')); }

bool Failed(Response& res, int status, const char* message)
{
    RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", message } }, status);
    return false;
}

} // namespace

HttpService::HttpService(Store& store, const ServiceClock& clock, Settings settings)
    : _push(store, settings.front.maxStreamsPerToken)
    , _context { store, clock, settings.publicUrl, settings.accessTokenSeconds, CsrfToken::KeyOf(settings.secret) }
    , _secret(std::move(settings.secret))
    , _limiter(settings.ratePerSecond)
    , _front(*this, settings.front)
{
    _context.federation = settings.federation;
    AddVersionRoutes(_router, _context);
    AddNoticeRoutes(_router, _context);
    AddRankingRoutes(_router, _context);
    AddPushRoutes(_router, _context);
    AddBackupRoutes(_router, _context);
    AddShopRoutes(_router, _context);
    AddHealthRoutes(_router, _context);
    AddAuthRoutes(_router, _context);
    AddFederationRoutes(_router, _context);
    AddIdentityRoutes(_router, _context);
    AddConfigRoutes(_router, _context);
    AddAnalyticsRoutes(_router, _context);
    AddPageRoutes(_router, _context);
    AddMoreGamesRoutes(_router, _context);
}

HttpService::~HttpService() { _push.Stop(); }

std::optional<int> HttpService::Bind(const std::string& host, int port)
{
    const auto bound = _front.Bind(host, port);
    if (bound && _context.publicUrl.empty()) {
        const bool v6 = host.find(':') != std::string::npos;
        _context.publicUrl = "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(*bound);
    }
    return bound;
}

bool HttpService::Run()
{
    _push.Start();
    const bool served = _front.Run();
    _push.Stop();
    return served;
}

void HttpService::Stop() { _front.Stop(); }

bool HttpService::Admit(const Request& req, bool headComplete)
{
    // A client is charged once per request: at its request line, unless it is a proxy on this
    // machine, whose client is only known from the whole head.
    if (headComplete != IsLoopback(req.remoteAddress) || PathOf(req.target) == "/health")
        return true;
    return _limiter.Allow(headComplete ? ClientOf(req) : req.remoteAddress, std::chrono::steady_clock::now());
}

void HttpService::Handle(Request& req, Response& res)
{
    try {
        Route(req, res);
    } catch (const std::exception& e) {
        std::string what = e.what();
        std::fprintf(
            stderr, "error: %s %s: %s\n", req.method.c_str(), std::string(PathOf(req.target)).c_str(), what.c_str());
        res.Clear();
        RouteSupport::Reply(res, Json { { "result", "error" }, { "message", "internal error" } }, 500);
    }
}

void HttpService::Route(Request& req, Response& res)
{
    // Text that is not UTF-8 never reaches a route, so nothing of it is stored or shown.
    if (!req.Decode() || (req.Header("Content-Type").rfind("application/json", 0) == 0 && !Utf8::IsValid(req.body)))
        return (void)Failed(res, 400, "request is not UTF-8");
    if (req.path.rfind("/api/", 0) == 0 && !SecretMatches(req.Header(kSecretHeader)))
        return (void)Failed(res, 401, "unauthorized");
    const Router::Handler* handler = _router.Find(req);
    if (!handler)
        return (void)Failed(res, 404, "no such route");
    (*handler)(req, res);
}

bool HttpService::OpenStream(Request& req, Response& res, const std::shared_ptr<PushSink>& sink)
{
    if (!req.Decode())
        return Failed(res, 400, "request is not UTF-8");
    if (!SecretMatches(req.Header(kSecretHeader)))
        return Failed(res, 401, "unauthorized");
    const std::string& token = req.Param("token");
    if (token.empty() || token.size() > 128 || !_context.store.PushRegistered(token))
        return Failed(res, 404, "unknown push token");
    if (!_push.Subscribe(token, sink))
        return Failed(res, 429, "too many streams for this token");
    return true;
}

bool HttpService::SecretMatches(const std::string& given) const
{
    return !_secret.empty() && Crypto::Equal(given, _secret);
}

std::string HttpService::ClientOf(const Request& req)
{
    if (IsLoopback(req.remoteAddress) && req.HasHeader("X-Forwarded-For")) {
        const std::string& forwarded = req.Header("X-Forwarded-For");
        return forwarded.substr(0, forwarded.find(','));
    }
    return req.remoteAddress;
}

void HttpService::Log(const Request& req, int status, double milliseconds)
{
    // Only printable ASCII reaches the log, so a request cannot forge log lines; the query of a
    // push stream (its token reads the user's messages) stays out.
    const std::string_view target = PathOf(req.target) == PushHub::kPath ? PathOf(req.target) : req.target;
    char method[16] = "-";
    char shown[301] = "-";
    auto printable = [](std::string_view text, char* out, size_t room) {
        size_t n = 0;
        for (; n < text.size() && n + 1 < room; ++n)
            out[n] = (text[n] >= 0x21 && text[n] < 0x7f) ? text[n] : '?';
        if (n > 0)
            out[n] = '\0';
    };
    printable(req.method, method, sizeof method);
    printable(target, shown, sizeof shown);
    // A secret pasted into a path is still a secret.
    if (!_secret.empty())
        for (char* at = std::strstr(shown, _secret.c_str()); at; at = std::strstr(at, _secret.c_str()))
            std::fill(at, at + _secret.size(), '*');
    const std::string when
        = ServiceClock::FormatIso(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::fprintf(stderr, "%s %s %s %s %d %.1fms\n", when.c_str(), req.remoteAddress.c_str(), method, shown, status,
        milliseconds);
}
