/*
 * Writes six switches as Boolean members and reads them back by name into a new record. The stored
 * values pass through as they are; the rule that ties the two contact-point switches together is
 * applied in UserData::LoadSetting.
 */
#include "store/SaveData_Setting.h"

#include "store/RecordReader.h"

NrbfValue SaveData_Setting::ToNrbf(const std::string& library) const
{
    const NrbfType boolean = NrbfType::Primitive(NrbfPrimitive::Boolean);
    auto object = std::make_shared<NrbfObject>("SaveData_Setting", library);
    object->Add("_tutorialPlayed", boolean, _tutorialPlayed);
    object->Add("_onSound", boolean, _onSound);
    object->Add("_showRequestRating", boolean, _showRequestRating);
    object->Add("_showContactPoint", boolean, _showContactPoint);
    object->Add("_showContactPoint_Selected", boolean, _showContactPoint_Selected);
    object->Add("_onDarkMode", boolean, _onDarkMode);
    return object;
}

std::shared_ptr<const SaveData> SaveData_Setting::Snapshot() const { return std::make_shared<SaveData_Setting>(*this); }

std::optional<SaveData_Setting> SaveData_Setting::FromNrbf(const NrbfValue& value, std::string& error)
{
    RecordReader reader(value, "SaveData_Setting");
    SaveData_Setting record;
    // Get gives false for a missing member, not the default of the class: a file without _onSound
    // would yield sound off here, but the Ok() check below drops such a record.
    record._tutorialPlayed = reader.Get<bool>("_tutorialPlayed");
    record._onSound = reader.Get<bool>("_onSound");
    record._showRequestRating = reader.Get<bool>("_showRequestRating");
    record._showContactPoint = reader.Get<bool>("_showContactPoint");
    record._showContactPoint_Selected = reader.Get<bool>("_showContactPoint_Selected");
    record._onDarkMode = reader.Get<bool>("_onDarkMode");
    if (reader.Ok())
        return record;
    error = reader.Error();
    return std::nullopt;
}
