#pragma once

#include "online/RemoteConfigData_MoreGames.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The remote switches.
struct RemoteConfigData {
    bool IsReviveFeature = false;
    bool IsBackUpFeature = false;
    std::vector<RemoteConfigData_MoreGames> MoreGames;

    using Values = std::map<std::string, std::string>;

    // Reads "IsReviveFeature", "IsBackUpFeature" and "MoreGames" in that order into `data`: an
    // empty or missing value leaves its property (one log line for the switches); the record is
    // created with the first value present; a value that cannot be read stops the reading, what
    // was set before stays.
    static void Apply(const Values& values, std::optional<RemoteConfigData>& data);
    // "true" or "false" in any letter case.
    static std::optional<bool> ParseBool(const std::string& text);
};
