/*
 * Gives views one shared address check that logs a refused address in full and leaves skipping the
 * load to the caller.
 */
#include "platform/webview/WebView.h"

#include "platform/webview/WebViewAddress.h"

#include "platform/core/Log.h"

bool WebView::Loadable(const std::string& url, const char* operation)
{
    if (WebViewAddress::Allowed(url))
        return true;
    Log::Warning(std::string(operation) + " / refused an address that is not http, https or about:blank: " + url);
    return false;
}
