#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The ranking start and end report's body.
struct RankingScore_Request {
    std::optional<std::string> token;
    std::optional<std::string> package;
    int score = 0;
    std::optional<std::string> RunTimePlatform;
    std::optional<std::string> appVersion;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<RankingScore_Request> FromJson(const RecordJson::Json& json);
};
