#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The push-token registration's body.
struct UserPushToken_Request {
    std::optional<std::string> token;
    std::optional<std::string> package;
    std::optional<std::string> push_token;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<UserPushToken_Request> FromJson(const RecordJson::Json& json);
};
