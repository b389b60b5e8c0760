#include "core/WebAddress.h"

#include <algorithm>

namespace {

// A space or a control character would end the address where the game or a browser reads it.
bool IsPrintable(const std::string& url)
{
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte != 0x7F;
    });
}

} // namespace

bool WebAddress::IsWeb(const std::string& url)
{
    for (const std::string scheme : { "http://", "https://" })
        if (url.rfind(scheme, 0) == 0)
            return url.size() > scheme.size() && url[scheme.size()] != '/' && IsPrintable(url);
    return false;
}

bool WebAddress::IsWebOrServicePath(const std::string& url)
{
    if (!url.empty() && url.front() == '/')
        return url.size() > 1 && url[1] != '/' && IsPrintable(url);
    return IsWeb(url);
}
