#pragma once

#include "online/NewBackUpData.h"
#include "online/RecordJson.h"

#include <optional>
#include <string>

// The backup record read; `data` may be null.
struct GetUserBackUpData_Response {
    bool result = false;
    std::optional<NewBackUpData> data;
    std::optional<std::string> message;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<GetUserBackUpData_Response> FromJson(const RecordJson::Json& json);
};
