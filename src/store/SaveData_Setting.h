/*
 * Holds six on/off switches; the initial values are those of a record that no file has filled.
 */
#pragma once

#include "store/SaveData.h"

#include <memory>
#include <optional>

// File "d2".
class SaveData_Setting : public SaveData {
public:
    bool _tutorialPlayed = false;
    bool _onSound = true;
    bool _showRequestRating = true;
    bool _showContactPoint = true;
    // UserData::LoadSetting starts this as true when no record loads.
    bool _showContactPoint_Selected = false;
    bool _onDarkMode = false;

    NrbfValue ToNrbf(const std::string& library) const override;
    std::shared_ptr<const SaveData> Snapshot() const override;
    static std::optional<SaveData_Setting> FromNrbf(const NrbfValue& value, std::string& error);
};
