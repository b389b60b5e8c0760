#pragma once

#include <filesystem>
#include <map>
#include <string>

// Build settings read at start-up: a "settings" file of KEY=VALUE lines, overridden by the
// environment. Values here are never logged.
class Settings {
public:
    static void Load(const std::filesystem::path& file);
    // The environment wins over the file; empty when neither has the key.
    static std::string Get(const std::string& key);
    static void Set(const std::string& key, std::string value);
    static void Clear();

private:
    static std::map<std::string, std::string>& Values();
};
