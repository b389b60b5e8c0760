#include "http/HttpService.h"

#include "routes/RouteSupport.h"
#include "routes/Routes.h"

#include <chrono>
#include <cstdio>

namespace {

// Set when a request is admitted, read by the log line on the same worker thread.
thread_local std::chrono::steady_clock::time_point requestStart;

bool IsLoopback(const std::string& address)
{
    return address.rfind("127.", 0) == 0 || address == "::1" || address.rfind("::ffff:127.", 0) == 0;
}

// Only printable ASCII reaches the log, so a request cannot forge log lines.
std::string Printable(const std::string& text)
{
    std::string out;
    for (const char c : text.substr(0, 300))
        out += (c >= 0x21 && c < 0x7f) ? c : '?';
    return out;
}

} // namespace

HttpService::HttpService(Store& store, const ServiceClock& clock, Settings settings)
    : _push(store, settings.secret)
    , _server(PushHub::kPath, [this](int socket) { _push.Adopt(socket); })
    , _context { store, clock, settings.publicUrl, settings.accessTokenSeconds }
    , _secret(std::move(settings.secret))
    , _limiter(settings.ratePerSecond)
{
    _server.set_payload_max_length(kBodyLimit);
    // Replies go out in two writes (head, body); without this a keep-alive client waits ~40 ms
    // for the delayed acknowledgement of the first.
    _server.set_tcp_nodelay(true);
    _server.set_pre_routing_handler(
        [this](const httplib::Request& req, httplib::Response& res) { return Admit(req, res); });
    _server.set_logger(&HttpService::Log);
    // Errors the routes did not answer themselves (no such route, a body too large) still get a
    // JSON body, which clients read like any other reply.
    _server.set_error_handler(httplib::Server::HandlerWithResponse(&HttpService::AnswerError));
    _server.set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown error";
        try {
            std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "error: %s %s: %s\n", req.method.c_str(), Printable(req.target).c_str(), what.c_str());
        RouteSupport::Reply(res, Json { { "result", "error" }, { "message", "internal error" } }, 500);
    });
    AddVersionRoutes(_server, _context);
    AddNoticeRoutes(_server, _context);
    AddRankingRoutes(_server, _context);
    AddPushRoutes(_server, _context);
    AddBackupRoutes(_server, _context);
    AddShopRoutes(_server, _context);
    AddHealthRoutes(_server, _context);
    AddAuthRoutes(_server, _context);
    AddIdentityRoutes(_server, _context);
    AddConfigRoutes(_server, _context);
    AddAnalyticsRoutes(_server, _context);
    AddPageRoutes(_server, _context);
    AddMoreGamesRoutes(_server, _context);
}

std::optional<int> HttpService::Bind(const std::string& host, int port)
{
    if (port == 0) {
        const int bound = _server.bind_to_any_port(host);
        if (bound <= 0)
            return std::nullopt;
        port = bound;
    } else if (!_server.bind_to_port(host, port)) {
        return std::nullopt;
    }
    _server.WidenBacklog();
    if (_context.publicUrl.empty()) {
        const bool v6 = host.find(':') != std::string::npos;
        _context.publicUrl = "http://" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
    }
    return port;
}

bool HttpService::Run()
{
    _push.Start();
    const bool served = _server.listen_after_bind();
    _push.Stop();
    return served;
}

void HttpService::Stop() { _server.stop(); }

httplib::Server::HandlerResponse HttpService::Admit(const httplib::Request& req, httplib::Response& res)
{
    requestStart = std::chrono::steady_clock::now();
    if (req.path != "/health" && !_limiter.Allow(ClientOf(req), requestStart)) {
        RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", "too many requests" } }, 429);
        return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path.rfind("/api/", 0) == 0 && !SecretMatches(req.get_header_value("x-velm-client-secret"))) {
        RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", "unauthorized" } }, 401);
        return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

httplib::Server::HandlerResponse HttpService::AnswerError(const httplib::Request&, httplib::Response& res)
{
    if (!res.body.empty())
        return httplib::Server::HandlerResponse::Unhandled;
    const std::string message = res.status == 404 ? "no such route"
        : res.status == 413                       ? "body larger than 64 KiB"
                                                  : "request refused";
    RouteSupport::Reply(res, Json { { "result", "failed" }, { "message", message } }, res.status);
    return httplib::Server::HandlerResponse::Handled;
}

bool HttpService::SecretMatches(const std::string& given) const
{
    if (_secret.empty())
        return false;
    // Compared in full whatever the first difference, so timing tells nothing about the secret.
    unsigned char difference = given.size() == _secret.size() ? 0 : 1;
    for (size_t i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ _secret[i % _secret.size()]);
    return difference == 0;
}

std::string HttpService::ClientOf(const httplib::Request& req)
{
    // Behind a proxy on this machine, the proxy names the client.
    if (IsLoopback(req.remote_addr) && req.has_header("X-Forwarded-For")) {
        const std::string forwarded = req.get_header_value("X-Forwarded-For");
        return forwarded.substr(0, forwarded.find(','));
    }
    return req.remote_addr;
}

void HttpService::Log(const httplib::Request& req, const httplib::Response& res)
{
    const auto elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart);
    const std::string when
        = ServiceClock::FormatIso(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::fprintf(stderr, "%s %s %s %s %d %.1fms\n", when.c_str(), Printable(req.remote_addr).c_str(),
        Printable(req.method).c_str(), Printable(req.target).c_str(), res.status, elapsed.count());
}
