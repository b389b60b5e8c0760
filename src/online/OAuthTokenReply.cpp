#include "online/OAuthTokenReply.h"

namespace {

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
    reply.user.userId = TextOf(*user, "id");
    reply.user.email = TextOf(*user, "email");
    if (reply.user.userId.empty())
        return std::nullopt;
    if (const auto providers = user->find("providers"); providers != user->end() && providers->is_array())
        for (const RecordJson::Json& provider : *providers)
            if (provider.is_string())
                reply.user.providers.push_back(provider.get<std::string>());
    return reply;
}
