#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The push-token registration's reply.
struct UserPushToken_Response {
    std::optional<std::string> reason;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<UserPushToken_Response> FromJson(const RecordJson::Json& json);
};
