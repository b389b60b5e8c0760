/*
 * Keeps one process-wide maker that Use() replaces and Create() consults on each call, so a change
 * affects only views created later.
 */
#include "platform/webview/WebViewFactory.h"

#include "platform/webview/StandInWebView.h"

namespace {

WebViewFactory::Maker& CurrentMaker()
{
    static WebViewFactory::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<WebView> WebViewFactory::Create(const std::string& name)
{
    if (const Maker& maker = CurrentMaker())
        return maker(name);
    return std::make_unique<StandInWebView>();
}

void WebViewFactory::Use(Maker maker) { CurrentMaker() = std::move(maker); }
