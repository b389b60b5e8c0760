#pragma once

#include "core/ServiceClock.h"
#include "store/Store.h"

class Federation;

#include <cstdint>
#include <string>

// What every route handler works with; outlives the server.
struct RouteContext {
    Store& store;
    const ServiceClock& clock;
    // Base of absolute addresses handed to clients ("http://127.0.0.1:8080"), no trailing slash.
    std::string publicUrl;
    // How long an access token lasts.
    std::int64_t accessTokenSeconds = 3600;
    // Signs the sign-in form's tokens (CsrfToken).
    std::string csrfKey;
    // The outside identity providers; none configured when null.
    const Federation* federation = nullptr;

    // A path of this service ("/notice/3") under `publicUrl`; any other address as it is.
    std::string Absolute(const std::string& url) const
    {
        return !url.empty() && url.front() == '/' ? publicUrl + url : url;
    }
};
