#pragma once

#include <cstdint>
#include <string>

// The code of every alert. Gaps in the values are codes that no longer exist; the names reach the
// analytics service and the headless runner's dump.
enum class AlertPopUpType : std::int32_t {
    None = 0,
    SmartShop_RequestAdvertisingIdentifierAsync_Error = 1,
    Network_NotReachable = 2,
    SmartShop_WebRequest_Error = 3,
    PowerMode_State_Moving = 7,
    SpeedMode_State_Moving = 8,
    Not_Connection_Network = 14,
    Failed_RankingScore = 19,
    Expired_Ranking = 20,
    Force_Update = 21,
    Recommended_Update = 22,
};

// The enumerator's name; a value without an enumerator gives its number as text, so that an
// unexpected code still names itself in a log or an event.
inline std::string AlertPopUpTypeName(AlertPopUpType type)
{
    switch (type) {
    case AlertPopUpType::None:
        return "None";
    case AlertPopUpType::SmartShop_RequestAdvertisingIdentifierAsync_Error:
        return "SmartShop_RequestAdvertisingIdentifierAsync_Error";
    case AlertPopUpType::Network_NotReachable:
        return "Network_NotReachable";
    case AlertPopUpType::SmartShop_WebRequest_Error:
        return "SmartShop_WebRequest_Error";
    case AlertPopUpType::PowerMode_State_Moving:
        return "PowerMode_State_Moving";
    case AlertPopUpType::SpeedMode_State_Moving:
        return "SpeedMode_State_Moving";
    case AlertPopUpType::Not_Connection_Network:
        return "Not_Connection_Network";
    case AlertPopUpType::Failed_RankingScore:
        return "Failed_RankingScore";
    case AlertPopUpType::Expired_Ranking:
        return "Expired_Ranking";
    case AlertPopUpType::Force_Update:
        return "Force_Update";
    case AlertPopUpType::Recommended_Update:
        return "Recommended_Update";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}
