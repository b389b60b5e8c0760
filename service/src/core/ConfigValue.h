#pragma once

#include <optional>
#include <string>

// The values of the operator's settings (ConfigKey) that the service and the game can use.
class ConfigValue {
public:
    // Empty when `value` can be used for the known key `key`, otherwise why not.
    static std::string Problem(const std::string& key, const std::string& value);
    // The rate limit's requests a second (0 turns it off); nothing unless `text` is a finite number of at least 0.
    static std::optional<double> RatePerSecond(const std::string& text);
};
