#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

struct MarketInfo_RequestData {
    std::optional<std::string> version;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<MarketInfo_RequestData> FromJson(const RecordJson::Json& json);
};

// The version check's body.
struct MarketInfo_Request {
    MarketInfo_RequestData app;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<MarketInfo_Request> FromJson(const RecordJson::Json& json);
};
