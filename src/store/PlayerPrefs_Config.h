#pragma once

#include <string_view>

// Keys of the preference store. Integers are 32-bit; booleans are stored as 0 and 1.
class PlayerPrefs_Config {
public:
    static constexpr std::string_view ActiveSpeedMode = "AdReward"; // int, default 1
    static constexpr std::string_view ActivePowerMode = "ActivePowerMode"; // int, default 0
    static constexpr std::string_view SetStateSpeedMode = "SetStateSpeedMode"; // int, default 0
    static constexpr std::string_view ReviveCount = "ReviveCount"; // int, default 0
    static constexpr std::string_view StartRankingScore = "StartRankingScore"; // int, default 0
    static constexpr std::string_view EndRankingScore = "EndRankingScore"; // int, default 0
    static constexpr std::string_view StartRankingScore_Success = "StartRankingScore_Success"; // int, default 0
    static constexpr std::string_view TodayClose = "TodayClose"; // string, default empty
    static constexpr std::string_view TodayCloseTime = "TodayCloseTime"; // string, default empty
    static constexpr std::string_view BackupUpdateDateTime = "BackupUpdateDateTime"; // string, default empty
    // The constant ends in "Data", the stored key in "Date".
    static constexpr std::string_view ExpiredSmartShopNoticeSkipData = "ExpiredSmartShopNoticeSkipDate"; // string
};
