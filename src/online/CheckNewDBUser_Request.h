#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// Asks whether the user has a record in the backup store.
struct CheckNewDBUser_Request {
    std::optional<std::string> package;
    std::optional<std::string> token;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<CheckNewDBUser_Request> FromJson(const RecordJson::Json& json);
};
