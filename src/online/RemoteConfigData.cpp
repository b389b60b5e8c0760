/*
 * Applies fetched key and value texts to the record in a fixed order: the switches through a
 * table, then the game list as a JSON array. The record is created just before the first
 * successful write, so it stays unset when no value could be used. The list is built aside and
 * moved in only when all its entries were readable, so a bad entry leaves the earlier list in
 * place.
 */
#include "online/RemoteConfigData.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>

namespace {

std::string ValueOf(const RemoteConfigData::Values& values, const char* key)
{
    const auto found = values.find(key);
    return found == values.end() ? std::string() : found->second;
}

} // namespace

std::optional<bool> RemoteConfigData::ParseBool(const std::string& text)
{
    std::string lowered = text;
    // The unsigned char parameter is needed: tolower is undefined for negative values, which bytes
    // above 127 are where char is signed.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lowered == "true")
        return true;
    if (lowered == "false")
        return false;
    return std::nullopt;
}

void RemoteConfigData::Apply(const Values& values, std::optional<RemoteConfigData>& data)
{
    struct Switch {
        const char* key;
        const char* logName;
        bool RemoteConfigData::*field;
    };
    // The pointer to member lets one loop fill either field. logName appears only in the line for
    // an empty value.
    static constexpr Switch kSwitches[] = {
        { "IsReviveFeature", "IsReviveFeature", &RemoteConfigData::IsReviveFeature },
        { "IsBackUpFeature", "IsBackupFeature", &RemoteConfigData::IsBackUpFeature },
    };
    for (const Switch& entry : kSwitches) {
        const std::string text = ValueOf(values, entry.key);
        if (text.empty()) {
            Log::Error(std::string("error => CloudController.InitRemoteConfig() / configValue(") + entry.logName
                + ") is Null or Empty");
            continue;
        }
        const std::optional<bool> value = ParseBool(text);
        if (!value) {
            Log::Error(std::string("error => CloudController.RemoteConfigFetchComplete() / ") + entry.key
                + " is not a boolean");
            // Leaves the whole function, not just the loop: "yes" for the first switch means that
            // neither the second one nor MoreGames is read.
            return;
        }
        if (!data)
            data.emplace();
        (*data).*entry.field = *value;
    }
    const std::string games = ValueOf(values, "MoreGames");
    if (games.empty())
        return;
    const std::optional<RecordJson::Json> json = RecordJson::Parse(games);
    std::vector<RemoteConfigData_MoreGames> entries;
    // Valid JSON of another type, such as {}, is refused here, while [] passes and empties the
    // list.
    bool readable = json && json->is_array();
    if (readable) {
        for (const RecordJson::Json& item : *json) {
            std::optional<RemoteConfigData_MoreGames> entry = RemoteConfigData_MoreGames::FromJson(item);
            if (!entry) {
                readable = false;
                break;
            }
            entries.push_back(std::move(*entry));
        }
    }
    if (!readable) {
        Log::Error("error => CloudController.RemoteConfigFetchComplete() / MoreGames is not a list of games");
        return;
    }
    if (!data)
        data.emplace();
    data->MoreGames = std::move(entries);
}
