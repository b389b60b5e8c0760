#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

struct MarketInfo_ResponseData {
    std::optional<std::string> package;
    std::optional<std::string> version;
    bool update = false;
    bool force = false;
    std::optional<std::string> decrypt_key;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<MarketInfo_ResponseData> FromJson(const RecordJson::Json& json);
};

struct MarketInfo_ResponseApp {
    std::optional<MarketInfo_ResponseData> app;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<MarketInfo_ResponseApp> FromJson(const RecordJson::Json& json);
};

// The version check's reply; `data.app` may be missing.
struct MarketInfo_Response {
    std::optional<std::string> result;
    int code = 0;
    std::optional<std::string> message;
    std::optional<MarketInfo_ResponseApp> data;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<MarketInfo_Response> FromJson(const RecordJson::Json& json);
};
