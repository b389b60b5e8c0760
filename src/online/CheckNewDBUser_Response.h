#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// `result`: the query succeeded; `data`: the user has a record.
struct CheckNewDBUser_Response {
    bool result = false;
    bool data = false;
    std::optional<std::string> message;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<CheckNewDBUser_Response> FromJson(const RecordJson::Json& json);
};
