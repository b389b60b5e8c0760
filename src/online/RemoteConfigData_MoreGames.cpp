/*
 * Builds one list entry from a JSON object, keeping the field's default for a member that is
 * absent or null and giving nothing at the first member of another type.
 */
#include "online/RemoteConfigData_MoreGames.h"

namespace {

bool ReadText(const RecordJson::Json& json, const char* name, std::string& out)
{
    const auto member = json.find(name);
    // Unlike RecordJson::ReadText this leaves `out` as it is, so an absent text ends up as the
    // empty default and cannot be told from one sent empty.
    if (member == json.end() || member->is_null())
        return true;
    if (!member->is_string())
        return false;
    out = member->get<std::string>();
    return true;
}

} // namespace

std::optional<RemoteConfigData_MoreGames> RemoteConfigData_MoreGames::FromJson(const RecordJson::Json& json)
{
    if (!json.is_object())
        return std::nullopt;
    RemoteConfigData_MoreGames entry;
    if (const auto active = json.find("IsActive"); active != json.end() && !active->is_null()) {
        if (!active->is_boolean())
            return std::nullopt;
        entry.IsActive = active->get<bool>();
    }
    if (!ReadText(json, "Ko_ImageUrl", entry.Ko_ImageUrl) || !ReadText(json, "En_ImageUrl", entry.En_ImageUrl)
        || !ReadText(json, "TextureName", entry.TextureName) || !ReadText(json, "AosClickUrl", entry.AosClickUrl)
        || !ReadText(json, "IosClickUrl", entry.IosClickUrl))
        return std::nullopt;
    return entry;
}
