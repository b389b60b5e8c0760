/*
 * Decides whether a setting's text can be used before anyone relies on it. The key picks the rule:
 * a version, on or off, a rate, a JSON list or a true/false switch. The answer is a message for
 * people, where empty text means no objection. The rate rule shares its parser with callers that
 * need the number, so checking and reading cannot disagree.
 */
#include "core/ConfigValue.h"

#include "core/AppVersion.h"
#include "core/MoreGamesCatalog.h"
#include "store/Store.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

// Compares contents, since `key` is a std::string; comparing two bare char pointers would compare
// addresses.
bool IsOneOf(const std::string& key, std::initializer_list<const char*> keys)
{
    return std::any_of(keys.begin(), keys.end(), [&key](const char* k) { return key == k; });
}

// The game reads its switches as "true" or "false" in any case; an empty value counts as unset there.
bool IsSwitch(const std::string& value)
{
    std::string lowered = value;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
    return lowered.empty() || lowered == "true" || lowered == "false";
}

// The game takes the whole list or nothing: an array of objects whose known members have their types.
bool IsGameList(const std::string& value)
{
    // With exceptions turned off, broken JSON comes back as a discarded value, which the next
    // check refuses.
    const auto list = nlohmann::json::parse(value, nullptr, false);
    if (list.is_discarded() || !list.is_array())
        return false;
    // An empty array passes, and one bad entry fails the whole list.
    return std::all_of(list.begin(), list.end(), [](const nlohmann::json& entry) {
        if (!entry.is_object())
            return false;
        for (const auto& [name, member] : entry.items()) {
            const bool text
                = IsOneOf(name, { "Ko_ImageUrl", "En_ImageUrl", "TextureName", "AosClickUrl", "IosClickUrl" });
            // Null is accepted for each member. A name outside the known ones passes with any
            // type, because it gets past both this test and the next.
            if (member.is_null() || (name == "IsActive" && member.is_boolean()) || (text && member.is_string()))
                continue;
            if (name == "IsActive" || text)
                return false;
        }
        return true;
    });
}

} // namespace

std::string ConfigValue::Problem(const std::string& key, const std::string& value)
{
    if (key == ConfigKey::LatestVersion)
        return AppVersion::Parse(value) ? "" : "a version is dotted numbers like 1.4.10, not " + value;
    if (IsOneOf(
            key, { ConfigKey::ForceUpdate, ConfigKey::AnnounceUpdate, ConfigKey::AnnounceForce, ConfigKey::Identity }))
        return value == "on" || value == "off" ? "" : key + " wants on or off, not " + value;
    if (key == ConfigKey::RateLimit)
        return RatePerSecond(value) ? ""
                                    : "rate-limit wants requests a second of at least 0 (0: no limit), not " + value;
    if (key == MoreGamesCatalog::kKey)
        return IsGameList(value) ? ""
                                 : "MoreGames wants a JSON array of objects (IsActive true or false, the others texts)";
    if (IsOneOf(key, { "IsReviveFeature", "IsBackUpFeature" }))
        return IsSwitch(value) ? "" : key + " wants true or false, not " + value;
    // A key without a rule above is accepted with any value.
    return "";
}

std::optional<double> ConfigValue::RatePerSecond(const std::string& text)
{
    try {
        // std::stod stops at the first character it can't use: "5x" gives 5 with `used` 1 against
        // a size of 2, so it is refused. It also reads "inf" and "nan", hence the finite test, and
        // throws on empty or out-of-range text.
        size_t used = 0;
        const double value = std::stod(text, &used);
        if (used == text.size() && std::isfinite(value) && value >= 0)
            return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}
