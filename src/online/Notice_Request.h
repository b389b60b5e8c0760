#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// The notice request's body. `adid` and `ip` stay unset (null) when the device gave none.
struct Notice_Request {
    std::optional<std::string> token;
    std::optional<std::string> package;
    std::optional<std::string> RuntimePlatform;
    std::optional<std::string> appVersion;
    std::optional<std::string> lang;
    std::optional<std::string> adid;
    std::optional<std::string> device;
    std::optional<std::string> ip;
    std::optional<std::string> osVersion;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<Notice_Request> FromJson(const RecordJson::Json& json);
};
