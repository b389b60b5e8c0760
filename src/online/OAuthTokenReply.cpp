/*
 * Turns the service's token reply into an OAuthTokenReply, strict about what a session needs and
 * lenient about the rest. Missing tokens or user id refuse the reply, while a bad lifetime, email
 * or provider list falls back to a default.
 */
#include "online/OAuthTokenReply.h"

#include <algorithm>

namespace {

// A lifetime longer than a year is taken as a year: the renewal timer stays in range.
constexpr long long kMaxExpiresInSeconds = 365LL * 24 * 3600;

// A missing member and one of another type both give empty text, so callers need only one
// emptiness test; a numeric id is therefore refused too.
std::string TextOf(const RecordJson::Json& json, const char* name)
{
    const auto member = json.find(name);
    return member != json.end() && member->is_string() ? member->get<std::string>() : std::string();
}

} // namespace

std::optional<OAuthTokenReply> OAuthTokenReply::FromJson(const RecordJson::Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    OAuthTokenReply reply;
    reply.accessToken = TextOf(json, "access_token");
    reply.refreshToken = TextOf(json, "refresh_token");
    const auto user = json.find("user");
    if (reply.accessToken.empty() || reply.refreshToken.empty() || user == json.end() || !user->is_object())
        return std::nullopt;
    // Zero, negative, fractional or quoted lifetimes keep the default of 3600. The cap is applied
    // before narrowing to long: 99999999 becomes 31536000.
    if (const auto expires = json.find("expires_in");
        expires != json.end() && expires->is_number_integer() && expires->get<long long>() > 0)
        reply.expiresInSeconds
            = static_cast<long>(std::min<long long>(expires->get<long long>(), kMaxExpiresInSeconds));
    reply.user.userId = TextOf(*user, "id");
    reply.user.email = TextOf(*user, "email");
    if (reply.user.userId.empty())
        return std::nullopt;
    // Entries that are not strings are skipped; the others keep their order.
    if (const auto providers = user->find("providers"); providers != user->end() && providers->is_array())
        for (const RecordJson::Json& provider : *providers)
            if (provider.is_string())
                reply.user.providers.push_back(provider.get<std::string>());
    return reply;
}
