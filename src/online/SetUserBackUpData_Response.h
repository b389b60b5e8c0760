#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The backup write's reply, read as a generic object: only `result` is taken, as a JSON boolean
// or its text form ("true"/"True", "false"/"False"). `message` is never filled.
struct SetUserBackUpData_Response {
    bool result = false;
    std::optional<std::string> message;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or `result` is missing or no boolean.
    static std::optional<SetUserBackUpData_Response> FromJson(const RecordJson::Json& json);
};
