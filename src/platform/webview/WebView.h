#pragma once

#include <functional>
#include <string>

// Pixel margins between the game's drawable and the view, in drawable pixels.
struct WebViewMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The game window a view sits over: its X11 id (0: none), its position and size in window
// coordinates, and its drawable size in pixels (larger on high-density screens).
struct WebViewParent {
    unsigned long x11Window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
};

// An embedded web page over the game. Main thread only; the callbacks run inside Poll(), which
// the owner calls once per frame and which never blocks. After the closed callback (the page
// closed itself, or the view could not start or died) the view does nothing more. A callback may
// call Destroy(); the object itself is deleted only outside Poll().
class WebView {
public:
    using MessageCallback = std::function<void(const std::string&)>;
    using EventCallback = std::function<void()>;

    virtual ~WebView() = default;

    virtual void SetMargins(const WebViewMargins& margins) = 0;
    // Only http://, https:// and about:blank are loaded; anything else is refused with a log line.
    virtual void LoadURL(const std::string& url) = 0;
    // The same, with `Authorization: Bearer TOKEN` on this first request only (the pages that
    // follow go without it). The token is never logged.
    virtual void LoadURLWithBearer(const std::string& url, const std::string& token) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // The last answer of the page (refreshed after each load and by each call).
    virtual bool CanGoBack() = 0;
    virtual void GoBack() = 0;
    // Memory and disk cache.
    virtual void ClearCache() = 0;
    virtual void SetScrollbars(bool visible) = 0;
    // Closes the page; no callback follows.
    virtual void Destroy() = 0;
    virtual void Poll() = 0;
    virtual bool closed() const = 0;

    // Text the page posted.
    MessageCallback onMessage;
    // The Escape key pressed while the page has the keyboard.
    EventCallback onEscape;
    EventCallback onClosed;

protected:
    // WebViewAddress::Allowed, with a log line (naming `operation`) for a refused address.
    static bool Loadable(const std::string& url, const char* operation);
};
