#pragma once

#include <string_view>

// Keys of the remotely configured switches.
class RemoteConfigKey {
public:
    static constexpr std::string_view IsReviveFeature = "IsReviveFeature";
    // Capital U in the key.
    static constexpr std::string_view IsBackupFeature = "IsBackUpFeature";
    static constexpr std::string_view MoreGames = "MoreGames";
};
