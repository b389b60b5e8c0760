#pragma once

#include "platform/core/ChildProcess.h"
#include "platform/webview/WebView.h"
#include "platform/webview/WebViewGeometry.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A view in its own process, `tumbleshot-webview`, spoken to over a socket on its stdin and
// stdout (lines of WebViewProtocol). Its window is kept transient for the game window and
// follows the game window's place and size, checked at each Poll().
class ProcessWebView final : public WebView {
public:
    using ParentSource = std::function<WebViewParent()>;

    struct Options {
        // Empty: the setting TUMBLESHOT_WEBVIEW_HELPER, else beside the game binary, else in
        // ../libexec/tumbleshot/ from it.
        std::string helperPath;
        // The window's title (the view's name).
        std::string title = "Tumbleshot";
        // Run once when the view is deleted, after its helper is gone.
        std::function<void()> gone;
        // A helper that has not said `ready` this long after its start (real time) is given up.
        std::chrono::milliseconds readyLimit { 10000 };
    };

    // Starts the helper, which the system ends with the game however the game ends. When it
    // cannot start, one log line, and the closed callback at the first Poll().
    ProcessWebView(ParentSource parent, const WebViewMargins& margins, const Options& options);
    ~ProcessWebView() override;
    ProcessWebView(const ProcessWebView&) = delete;
    ProcessWebView& operator=(const ProcessWebView&) = delete;

    void SetMargins(const WebViewMargins& margins) override { _margins = margins; }
    void LoadURL(const std::string& url) override;
    void LoadURLWithBearer(const std::string& url, const std::string& token) override;
    void Show() override { Send({ "show" }); }
    void Hide() override { Send({ "hide" }); }
    bool CanGoBack() override;
    void GoBack() override { Send({ "back" }); }
    void ClearCache() override { Send({ "clear-cache" }); }
    void SetScrollbars(bool visible) override { Send({ "scrollbars", visible ? "1" : "0" }); }
    void Destroy() override;
    void Poll() override;
    bool closed() const override { return _closed; }

    // True once the helper said `ready`.
    bool ready() const { return _ready; }
    // The address of the last load that finished; empty before.
    const std::string& loaded() const { return _loaded; }
    // -1 once the helper has ended or been let go.
    pid_t pid() const { return _helper.pid(); }

    static std::string HelperPath(const Options& options);

private:
    void Start(const Options& options);
    void Send(const std::vector<std::string>& fields);
    void Flush();
    void ReadReports();
    void Handle(const std::string& line);
    void FollowParent();
    // One log line, then the closed callback.
    void Fail(const std::string& why);
    void StopHelper();

    ParentSource _parent;
    std::function<void()> _gone;
    WebViewMargins _margins;
    WebViewGeometry _sentGeometry;
    bool _geometrySent = false;
    int _socket = -1;
    ChildProcess _helper;
    std::string _outgoing;
    std::string _incoming;
    std::string _failure;
    std::string _loaded;
    bool _ready = false;
    std::chrono::steady_clock::time_point _readyDeadline;
    bool _canGoBack = false;
    bool _closed = false;
};
