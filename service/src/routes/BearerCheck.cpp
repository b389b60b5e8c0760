/*
 * Turns a bearer header into an account and compares it with the user a request acts for. The
 * token is looked up by its SHA-256 hash under the kind "access", so a token of another kind does
 * not count here.
 */
#include "routes/BearerCheck.h"

#include "crypto/Crypto.h"
#include "routes/RouteSupport.h"

std::optional<std::string> BearerCheck::UserOf(const Request& req, RouteContext& context)
{
    static const std::string prefix = "Bearer ";
    const std::string header = req.Header("Authorization");
    // "Bearer " with nothing after it counts as no token, and the prefix match is case-sensitive.
    if (header.rfind(prefix, 0) != 0 || header.size() == prefix.size())
        return std::nullopt;
    const auto now = context.clock.Now().time_since_epoch().count();
    return context.store.TokenAccount(Crypto::Sha256Hex(header.substr(prefix.size())), "access", now);
}

bool BearerCheck::Allows(const Request& req, Response& res, RouteContext& context, const std::string& userId)
{
    const auto user = UserOf(req, context);
    if (!user) {
        RouteSupport::Reply(res, Json { { "reason", "unauthorized" } }, 401);
        return false;
    }
    if (*user != userId) {
        RouteSupport::Reply(res, Json { { "reason", "forbidden" } }, 403);
        return false;
    }
    return true;
}
