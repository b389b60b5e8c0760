#pragma once

#include <string>

// Addresses a game loads or opens: http or https with a host, or a path on the service itself,
// which the routes make absolute under the service's public address.
class WebAddress {
public:
    // "http://HOST..." or "https://HOST...", without white space or control characters.
    static bool IsWeb(const std::string& url);
    // IsWeb, or "/PATH" on the service.
    static bool IsWebOrServicePath(const std::string& url);
};
