#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

// Build settings read at start-up: a "settings" file of KEY=VALUE lines, overridden by the
// environment. Keys and values are trimmed (a file written on another system may end its lines
// with "\r"). A value too long for the files it goes into, or holding control characters, is
// refused at Load() with one log line and the key reads as unset. Values are never logged.
class Settings {
public:
    // Longest value accepted; the record library name is written into every save file.
    static constexpr std::size_t kMaxValueBytes = 4096;
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    // Reads the file (a missing one is no settings; one that cannot be read or is larger than
    // kMaxFileBytes is logged and ignored) and checks the game's variables in the environment.
    static void Load(const std::filesystem::path& file);
    // The environment wins over the file; empty when neither has the key.
    static std::string Get(const std::string& key);
    static void Set(const std::string& key, std::string value);
    static void Clear();

    // The prefix of every variable the game reads from the environment.
    static constexpr const char* kPrefix = "TUMBLESHOT_";

private:
    struct State {
        std::map<std::string, std::string> values;
        std::set<std::string> refusedEnvironment;
    };
    static State& Current();
    static bool Acceptable(const std::string& key, const std::string& value, const char* source);
};
