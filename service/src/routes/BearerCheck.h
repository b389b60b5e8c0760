#pragma once

#include "routes/RouteContext.h"

#include <httplib.h>
#include <string>

// Writes for a user are the signed-in user's own: the user id in a body alone no longer lets
// anyone act for that user.
class BearerCheck {
public:
    // True when the request carries the access token of `userId`. Otherwise answers 401 (no
    // bearer, or one unknown or expired) or 403 (another user's) and returns false.
    static bool Allows(
        const httplib::Request& req, httplib::Response& res, RouteContext& context, const std::string& userId);
    // The account of the request's access token.
    static std::optional<std::string> UserOf(const httplib::Request& req, RouteContext& context);
};
