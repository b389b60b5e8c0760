#pragma once

#include "store/GameStatus.h"
#include "store/SaveData.h"

#include <memory>
#include <optional>

// File "g": the running game, or none (null) when no game is saved.
class SaveData_GameStatus : public SaveData {
public:
    std::shared_ptr<GameStatus> _status;

    NrbfValue ToNrbf(const std::string& library) const override;
    std::shared_ptr<const SaveData> Snapshot() const override;
    static std::optional<SaveData_GameStatus> FromNrbf(const NrbfValue& value, std::string& error);
};
