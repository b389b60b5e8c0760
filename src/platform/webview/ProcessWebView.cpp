/*
 * Runs the page in a child process and talks to it in text lines over one socket that serves as
 * both its stdin and stdout. The constructor starts the child; commands are queued in `_outgoing`
 * and pushed out by Flush(), which does not wait for room. Poll() drives the rest: it sends
 * leftovers, passes on a changed window position, reads the child's reports and looks for its end.
 * `_closed` is the final state, after which Send() drops its commands: Destroy() sets it silently,
 * Fail() with a log line and the closed callback.
 */
#include "platform/webview/ProcessWebView.h"

#include "platform/webview/WebViewProtocol.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kHelperName = "tumbleshot-webview";
// A helper that has not gone this long after `quit` is killed.
constexpr auto kExitGrace = std::chrono::seconds(2);
// The helper drops longer messages itself; a longer line means it went wrong.
constexpr std::size_t kMaxLineBytes = 1024 * 1024;

std::filesystem::path GameDirectory()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

bool Executable(const std::filesystem::path& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// The pages' addresses carry a player's id after their first path segment: the log gets the
// address up to that segment.
std::string LoggedAddress(const std::string& url)
{
    // Searching from behind the `//` skips the scheme's own slashes, so `path` is the first slash
    // after the host. For `h/play/42`, `path` is 1 and `second` is 6, which logs `h/play/...`.
    const std::size_t host = url.find("//");
    const std::size_t path = url.find('/', host == std::string::npos ? 0 : host + 2);
    const std::size_t second = path == std::string::npos ? path : url.find_first_of("/?#", path + 1);
    return second == std::string::npos ? url : url.substr(0, second) + "/...";
}

} // namespace

ProcessWebView::ProcessWebView(ParentSource parent, const WebViewMargins& margins, const Options& options)
    : _parent(std::move(parent))
    , _gone(options.gone)
    , _margins(margins)
{
    Start(options);
}

ProcessWebView::~ProcessWebView()
{
    StopHelper();
    if (_gone)
        _gone();
}

std::string ProcessWebView::HelperPath(const Options& options)
{
    if (!options.helperPath.empty())
        return options.helperPath;
    const std::string setting = Settings::Get("TUMBLESHOT_WEBVIEW_HELPER");
    if (!setting.empty())
        return setting;
    const std::filesystem::path directory = GameDirectory();
    for (const std::filesystem::path& candidate : { directory / kHelperName, directory / "../webview" / kHelperName,
             directory / "../libexec/tumbleshot" / kHelperName })
        if (Executable(candidate))
            return candidate.lexically_normal().string();
    return kHelperName;
}

void ProcessWebView::Start(const Options& options)
{
    const std::string helper = HelperPath(options);
    int ends[2] = { -1, -1 };
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        // Kept for the first Poll() to report: callbacks run only there, and the owner cannot have
        // set one before the constructor returns.
        _failure = std::string("cannot make its socket: ") + std::strerror(errno);
        return;
    }
    const WebViewParent parent = _parent ? _parent() : WebViewParent {};
    ChildProcess::Options spawn;
    spawn.input = ChildProcess::Stream::Descriptor(ends[1]);
    spawn.output = ChildProcess::Stream::Descriptor(ends[1]);
    spawn.environment = ChildProcess::Environment::WithoutSettings;
    _helper = ChildProcess({ helper, "--parent", std::to_string(parent.x11Window), "--title", options.title }, spawn);
    // The child has its own copy by now. Were this one left open, recv() would not return 0 when
    // the child ends, and ReadReports() would not notice it.
    close(ends[1]);
    if (!_helper.started()) {
        close(ends[0]);
        _failure = _helper.failure();
        return;
    }
    _socket = ends[0];
    _readyDeadline = std::chrono::steady_clock::now() + options.readyLimit;
    fcntl(_socket, F_SETFL, fcntl(_socket, F_GETFL) | O_NONBLOCK);
}

void ProcessWebView::LoadURL(const std::string& url)
{
    if (Loadable(url, "WebView.LoadURL()"))
        Send({ "load", url });
}

void ProcessWebView::LoadURLWithBearer(const std::string& url, const std::string& token)
{
    if (Loadable(url, "WebView.LoadURLWithBearer()"))
        Send({ "load-bearer", url, token });
}

bool ProcessWebView::CanGoBack()
{
    // The answer comes in as a report read by Poll(), so this call returns the last one known,
    // false before the first.
    Send({ "can-go-back" });
    return _canGoBack;
}

void ProcessWebView::Send(const std::vector<std::string>& fields)
{
    if (_closed || _socket < 0)
        return;
    _outgoing += WebViewProtocol::Line(fields);
    Flush();
}

void ProcessWebView::Flush()
{
    while (!_outgoing.empty()) {
        // Without MSG_NOSIGNAL, writing to a child that has died would raise SIGPIPE, which by
        // default ends the game. A send may take only part: 4 bytes of a 10-byte line leave 6 at
        // the front for the next round, so lines keep their order.
        const ssize_t sent = send(_socket, _outgoing.data(), _outgoing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            // Full: the rest goes at the next frame; any other error shows as the helper's end.
            return;
        }
        _outgoing.erase(0, std::size_t(sent));
    }
}

void ProcessWebView::Destroy()
{
    if (_closed)
        return;
    _closed = true;
    StopHelper();
}

void ProcessWebView::StopHelper()
{
    if (_socket >= 0) {
        // Appended behind whatever is still queued, so `quit` cannot land inside an unfinished
        // line. It gets one attempt; if the socket is full, closing it still gives the child end
        // of input on its stdin.
        _outgoing += WebViewProtocol::Line({ "quit" });
        Flush();
        close(_socket);
        _socket = -1;
    }
    // Collected off the main thread; a helper that overstays is killed.
    _helper.Detach(kExitGrace);
}

void ProcessWebView::Poll()
{
    if (_closed)
        return;
    if (!_failure.empty()) {
        Fail(_failure);
        return;
    }
    Flush();
    FollowParent();
    // Reports already waiting are handled before the child's exit is checked, so its last messages
    // still reach the callbacks.
    ReadReports();
    if (_closed || !_helper.started())
        return;
    if (!_ready && std::chrono::steady_clock::now() >= _readyDeadline) {
        Fail("the helper did not say ready in time");
        return;
    }
    if (const std::optional<ChildProcess::Exit> exit = _helper.Poll()) {
        // The exit has been collected, so the handle is emptied before Fail() reaches StopHelper()
        // and its Detach().
        _helper = ChildProcess();
        Fail(exit->exited ? "the helper exited with status " + std::to_string(exit->code)
                          : "the helper was killed by signal " + std::to_string(exit->signal));
    }
}

void ProcessWebView::FollowParent()
{
    if (!_parent)
        return;
    const WebViewGeometry geometry = WebViewGeometry::Of(_parent(), _margins);
    // The flag is needed because `_sentGeometry` starts as all zeros and could equal the first
    // real geometry, which would then not be sent.
    if (_geometrySent && geometry == _sentGeometry)
        return;
    _sentGeometry = geometry;
    _geometrySent = true;
    Send({ "geometry", std::to_string(geometry.x), std::to_string(geometry.y), std::to_string(geometry.width),
        std::to_string(geometry.height) });
}

void ProcessWebView::ReadReports()
{
    char buffer[4096];
    while (_socket >= 0 && !_closed) {
        const ssize_t got = recv(_socket, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return;
        if (got == 0) {
            Fail("the helper closed its end");
            return;
        }
        _incoming.append(buffer, std::size_t(got));
        std::size_t newline;
        // One read may end in mid-line or hold several lines: `rea` and then `dy\nescape\n` yields
        // `ready` and `escape`. `_closed` is tested again each round because a callback run by
        // Handle() may call Destroy().
        while (!_closed && (newline = _incoming.find('\n')) != std::string::npos) {
            const std::string line = _incoming.substr(0, newline);
            _incoming.erase(0, newline + 1);
            Handle(line);
        }
        // Complete lines have been taken out by now, so only the unfinished remainder counts.
        if (_incoming.size() > kMaxLineBytes) {
            Fail("the helper sent a line of more than 1 MiB");
            return;
        }
    }
}

void ProcessWebView::Handle(const std::string& line)
{
    const std::optional<std::vector<std::string>> fields = WebViewProtocol::Fields(line);
    if (!fields || fields->empty()) {
        Log::Warning("WebView / ignored a badly escaped line from the helper: " + WebViewProtocol::Escape(line));
        return;
    }
    const std::string& report = fields->front();
    const std::string argument = fields->size() > 1 ? (*fields)[1] : std::string();
    if (report == "ready") {
        _ready = true;
    } else if (report == "can-go-back") {
        _canGoBack = argument == "1";
    } else if (report == "message") {
        if (onMessage)
            onMessage(argument);
    } else if (report == "escape") {
        if (onEscape)
            onEscape();
    } else if (report == "closed") {
        Fail("the page's window was closed");
    } else if (report == "failed" || report == "refused") {
        // A failed or refused load is only logged; the view stays open.
        Log::Warning("WebView / the helper " + report + " " + LoggedAddress(argument)
            + (fields->size() > 2 ? ": " + (*fields)[2] : std::string()));
    } else if (report == "loaded") {
        _loaded = argument;
    } else {
        Log::Warning("WebView / ignored an unknown report from the helper: " + report);
    }
}

void ProcessWebView::Fail(const std::string& why)
{
    if (_closed)
        return;
    // Set before StopHelper() and the callback, so a Destroy() called from `onClosed` returns at
    // once and the read loops stop.
    _closed = true;
    Log::Warning("WebView / " + why + "; the view counts as closed");
    StopHelper();
    if (onClosed)
        onClosed();
}
