#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// Reads the user's backup record.
struct GetUserBackUpData_Request {
    std::optional<std::string> package;
    std::optional<std::string> token;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<GetUserBackUpData_Request> FromJson(const RecordJson::Json& json);
};
