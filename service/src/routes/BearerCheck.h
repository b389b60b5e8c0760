#pragma once

#include "routes/RouteContext.h"

#include "http/Request.h"
#include "http/Response.h"
#include <string>

// Writes for a user are the signed-in user's own: the user id in a body alone no longer lets
// anyone act for that user.
class BearerCheck {
public:
    // True when the request carries the access token of `userId`. Otherwise answers 401 (no
    // bearer, or one unknown or expired) or 403 (another user's) and returns false.
    static bool Allows(const Request& req, Response& res, RouteContext& context, const std::string& userId);
    // The account of the request's access token.
    static std::optional<std::string> UserOf(const Request& req, RouteContext& context);
};
