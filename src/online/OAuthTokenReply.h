#pragma once

#include "online/CloudController.h"
#include "online/RecordJson.h"

#include <optional>
#include <string>

// The service's answer to a code or refresh-token exchange.
struct OAuthTokenReply {
    std::string accessToken;
    std::string refreshToken;
    AuthUser user;

    // Nothing unless the reply carries both tokens and a user with a non-empty id.
    static std::optional<OAuthTokenReply> FromJson(const RecordJson::Json& json);
};
