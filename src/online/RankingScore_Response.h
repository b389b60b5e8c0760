#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The ranking report's reply.
struct RankingScore_Response {
    std::optional<std::string> reason;
    std::optional<std::string> message;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<RankingScore_Response> FromJson(const RecordJson::Json& json);
};
