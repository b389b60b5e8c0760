/*
 * Holds the best score as one 32-bit integer, which is 0 when no file gives a record.
 */
#pragma once

#include "store/SaveData.h"

#include <cstdint>
#include <memory>
#include <optional>

// File "d1".
class SaveData_Progress : public SaveData {
public:
    std::int32_t _score_Best = 0;

    NrbfValue ToNrbf(const std::string& library) const override;
    std::shared_ptr<const SaveData> Snapshot() const override;
    static std::optional<SaveData_Progress> FromNrbf(const NrbfValue& value, std::string& error);
};
