#pragma once

#include <string_view>

// The addresses a view may load: http://, https:// (any case) and about:blank.
class WebViewAddress {
public:
    static bool Allowed(std::string_view url);
    // A web page: http:// or https:// (any case).
    static bool IsWeb(std::string_view url);
};
