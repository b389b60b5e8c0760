#pragma once

#include <optional>
#include <string>

// The client secret lives in a file of its owner's (0600); its text is never logged.
class SecretFile {
public:
    // Fewer characters than this can be guessed; such a secret is refused.
    static constexpr size_t kMinLength = 32;

    // $XDG_CONFIG_HOME/tumbleshot-service/client-secret (or ~/.config/...).
    static std::string DefaultPath();
    // The secret in `path`, its surrounding white space dropped; nothing (and a log line) when unreadable,
    // empty or shorter than `minLength` (an outside provider's secret is as long as the provider made it).
    static std::optional<std::string> Read(const std::string& path, size_t minLength = kMinLength);
    // Reads `path`, first writing a fresh random secret of 125 letters and digits there if it does not exist.
    static std::optional<std::string> ReadOrCreate(const std::string& path);
};
