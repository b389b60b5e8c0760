#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>
#include <vector>

struct Notice_Response_Item {
    int id = 0;
    std::optional<std::string> url;
    std::optional<std::string> link;
    std::optional<std::string> popupType;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<Notice_Response_Item> FromJson(const RecordJson::Json& json);
};

// The notice reply; `popup` unset when the reply has none.
struct Notice_Response {
    std::optional<std::string> reason;
    bool force = false;
    std::optional<std::vector<Notice_Response_Item>> popup;

    RecordJson::OrderedJson ToJson() const;
    // Nothing when `json` is not an object or a member has the wrong type.
    static std::optional<Notice_Response> FromJson(const RecordJson::Json& json);
};
