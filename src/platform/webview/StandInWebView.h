#pragma once

#include "platform/webview/WebView.h"

#include <string>
#include <vector>

// The view of headless runs: no window, every call recorded; the runner hands it the page's
// messages and a back history follows the loads.
class StandInWebView final : public WebView {
public:
    void SetMargins(const WebViewMargins& margins) override { _margins = margins; }
    void LoadURL(const std::string& url) override;
    void LoadURLWithBearer(const std::string& url, const std::string& token) override;
    void Show() override { _shown = true; }
    void Hide() override { _shown = false; }
    bool CanGoBack() override { return _history.size() > 1; }
    void GoBack() override;
    void ClearCache() override { ++_cacheClears; }
    void SetScrollbars(bool visible) override { _scrollbars = visible; }
    void Destroy() override { _closed = true; }
    void Poll() override;
    bool closed() const override { return _closed; }

    // Delivered at the next Poll(), as a page's message would be.
    void DeliverMessage(std::string text);
    void PressEscape() { _escapePending = true; }
    // As if the helper had died: the closed callback at the next Poll().
    void Fail() { _failPending = true; }

    // Every address loaded, refused ones excluded, in order.
    const std::vector<std::string>& loads() const { return _loads; }
    // The bearer token the last load carried (empty: none).
    const std::string& bearer() const { return _bearer; }
    // The current address; empty before the first load.
    std::string url() const { return _history.empty() ? std::string() : _history.back(); }
    const WebViewMargins& margins() const { return _margins; }
    bool shown() const { return _shown; }
    bool scrollbars() const { return _scrollbars; }
    int cacheClears() const { return _cacheClears; }

private:
    WebViewMargins _margins;
    std::vector<std::string> _loads;
    std::vector<std::string> _history;
    std::vector<std::string> _pendingMessages;
    std::string _bearer;
    bool _shown = false;
    bool _scrollbars = true;
    bool _closed = false;
    bool _escapePending = false;
    bool _failPending = false;
    int _cacheClears = 0;
};
