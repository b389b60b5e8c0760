/*
 * Checks an address by its scheme prefix, or by an exact match for the blank page.
 */
#include "platform/webview/WebViewAddress.h"

#include <cctype>

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // Only `text` is lowered here, so `prefix` must be given in lower case.
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

bool WebViewAddress::Allowed(std::string_view url) { return url == "about:blank" || IsWeb(url); }

bool WebViewAddress::IsWeb(std::string_view url)
{
    return StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
}
