#pragma once

#include "platform/nrbf/NrbfDateTime.h"
#include "store/SaveData.h"

#include <cstdint>
#include <memory>
#include <optional>

// File "PromoCondition". A new record's expiry times are the local time of its creation.
class SaveData_PromoCondition : public SaveData {
public:
    std::int32_t _playCount = 0;
    bool _isRated = false;
    bool _isFacebookVisited = false;
    NrbfDateTime _expiredTime_RequestRate = NrbfDateTime::NowLocal();
    NrbfDateTime _expiredTime_RequestFacebookVisit = NrbfDateTime::NowLocal();

    NrbfValue ToNrbf(const std::string& library) const override;
    std::shared_ptr<const SaveData> Snapshot() const override;
    static std::optional<SaveData_PromoCondition> FromNrbf(const NrbfValue& value, std::string& error);
};
