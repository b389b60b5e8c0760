/*
 * Records loads in place of a real page and holds messages, Escape and failure as pending state
 * until Poll() turns them into callbacks. Closing is final: once `_closed` is set, new loads are
 * dropped and Poll() returns at once.
 */
#include "platform/webview/StandInWebView.h"

#include "platform/core/Log.h"

void StandInWebView::LoadURL(const std::string& url) { LoadURLWithBearer(url, std::string()); }

void StandInWebView::LoadURLWithBearer(const std::string& url, const std::string& token)
{
    if (_closed || !Loadable(url, token.empty() ? "WebView.LoadURL()" : "WebView.LoadURLWithBearer()"))
        return;
    _loads.push_back(url);
    _history.push_back(url);
    // A plain LoadURL() arrives here with an empty token and so clears the bearer of the load
    // before it.
    _bearer = token;
}

void StandInWebView::GoBack()
{
    // The first address stays, so url() does not become empty again after a load.
    if (_history.size() > 1)
        _history.pop_back();
}

void StandInWebView::DeliverMessage(std::string text) { _pendingMessages.push_back(std::move(text)); }

void StandInWebView::Poll()
{
    if (_closed)
        return;
    // A failure wins over queued messages and Escape, which are then never delivered. `_closed` is
    // set first, so the callback already sees closed() as true.
    if (_failPending) {
        _closed = true;
        Log::Warning("WebView / the stand-in view failed; it counts as closed");
        if (onClosed)
            onClosed();
        return;
    }
    // A callback may destroy the view or deliver more; those wait for the next frame.
    std::vector<std::string> messages;
    messages.swap(_pendingMessages);
    const bool escape = _escapePending;
    _escapePending = false;
    for (const std::string& text : messages) {
        if (_closed)
            return;
        if (onMessage)
            onMessage(text);
    }
    if (escape && !_closed && onEscape)
        onEscape();
}
