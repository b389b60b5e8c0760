#pragma once

#include "online/NewBackUpData.h"
#include "online/RecordJson.h"

#include <optional>
#include <string>

// Writes the user's backup record.
struct SetUserBackUpData_Request {
    std::optional<std::string> package;
    std::optional<std::string> token;
    NewBackUpData user_data;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<SetUserBackUpData_Request> FromJson(const RecordJson::Json& json);
};
