#pragma once

#include "online/RecordJson.h"

#include <optional>
#include <string>

// One entry of the more-games list; the JSON member names are the field names.
struct RemoteConfigData_MoreGames {
    bool IsActive = false;
    std::string Ko_ImageUrl;
    std::string En_ImageUrl;
    std::string TextureName;
    std::string AosClickUrl;
    std::string IosClickUrl;

    // Nothing when `json` is not an object of that shape (a member of another type).
    static std::optional<RemoteConfigData_MoreGames> FromJson(const RecordJson::Json& json);
};
