#pragma once

#include "online/CloudController.h"
#include "online/RecordJson.h"

#include <optional>
#include <string>

// The service's answer to a code or refresh-token exchange.
struct OAuthTokenReply {
    std::string accessToken;
    std::string refreshToken;
    // How long the access token lasts; the service's hour when the reply gives no usable value.
    long expiresInSeconds = kDefaultExpiresInSeconds;
    AuthUser user;

    static constexpr long kDefaultExpiresInSeconds = 3600;

    // Nothing unless the reply carries both tokens and a user with a non-empty id.
    static std::optional<OAuthTokenReply> FromJson(const RecordJson::Json& json);
};
