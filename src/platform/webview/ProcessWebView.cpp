#include "platform/webview/ProcessWebView.h"

#include "platform/webview/WebViewProtocol.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/device/Device.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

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

// A program as execvp() would find it: a name with a slash as it is, else the first executable
// of that name on PATH; empty when there is none.
std::string ResolveProgram(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::filesystem::path candidate
            = std::filesystem::path(end == start ? "." : folders.substr(start, end - start)) / program;
        if (Executable(candidate))
            return candidate.string();
        start = end + 1;
    }
    return {};
}

// Collects the helper's exit off the main thread; kills it when it overstays.
void ReapLater(pid_t pid)
{
    std::thread([pid] {
        const auto deadline = std::chrono::steady_clock::now() + kExitGrace;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }).detach();
}

// The pages' addresses carry a player's id after their first path segment: the log gets the
// address up to that segment.
std::string LoggedAddress(const std::string& url)
{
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
        _failure = std::string("cannot make its socket: ") + std::strerror(errno);
        return;
    }
    const WebViewParent parent = _parent ? _parent() : WebViewParent {};
    std::string program = helper;
    std::string parentFlag = "--parent";
    std::string parentId = std::to_string(parent.x11Window);
    std::string titleFlag = "--title";
    std::string title = options.title;
    char* argv[] = { program.data(), parentFlag.data(), parentId.data(), titleFlag.data(), title.data(), nullptr };
    std::vector<std::string> environment = Device::ChildEnvironment();
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // Where the helper is looked for on PATH, found before the fork: the child only execs.
    const std::string found = ResolveProgram(helper);
    // A pipe that closes on the exec, or carries the exec's error.
    int status[2] = { -1, -1 };
    if (found.empty() || pipe2(status, O_CLOEXEC) != 0) {
        close(ends[0]);
        close(ends[1]);
        _failure = "cannot start " + helper + ": " + std::strerror(found.empty() ? ENOENT : errno);
        return;
    }
    const pid_t game = getpid();
    _pid = fork();
    if (_pid == 0) {
        // The helper dies with the game, even when the game is killed or a helper that stopped
        // reading outlasts the game's own 2 s wait for it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != game)
            _exit(127);
        dup2(ends[1], STDIN_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        execve(found.c_str(), argv, envp.data());
        const int error = errno;
        (void)!write(status[1], &error, sizeof error);
        _exit(127);
    }
    close(ends[1]);
    close(status[1]);
    // Nothing to read: the exec went through.
    int error = _pid < 0 ? errno : 0;
    if (_pid > 0 && read(status[0], &error, sizeof error) == sizeof error)
        waitpid(_pid, nullptr, 0);
    close(status[0]);
    if (error != 0) {
        close(ends[0]);
        _pid = -1;
        _failure = "cannot start " + helper + ": " + std::strerror(error);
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
        _outgoing += WebViewProtocol::Line({ "quit" });
        Flush();
        close(_socket);
        _socket = -1;
    }
    if (_pid > 0) {
        ReapLater(_pid);
        _pid = -1;
    }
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
    ReadReports();
    if (_closed || _pid <= 0)
        return;
    if (!_ready && std::chrono::steady_clock::now() >= _readyDeadline) {
        Fail("the helper did not say ready in time");
        return;
    }
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
        _pid = -1;
        Fail(WIFSIGNALED(status) ? "the helper was killed by signal " + std::to_string(WTERMSIG(status))
                                 : "the helper exited with status " + std::to_string(WEXITSTATUS(status)));
    }
}

void ProcessWebView::FollowParent()
{
    if (!_parent)
        return;
    const WebViewGeometry geometry = WebViewGeometry::Of(_parent(), _margins);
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
        while (!_closed && (newline = _incoming.find('\n')) != std::string::npos) {
            const std::string line = _incoming.substr(0, newline);
            _incoming.erase(0, newline + 1);
            Handle(line);
        }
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
    _closed = true;
    Log::Warning("WebView / " + why + "; the view counts as closed");
    StopHelper();
    if (onClosed)
        onClosed();
}
