#include "platform/core/Settings.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <fstream>

std::map<std::string, std::string>& Settings::Values()
{
    static std::map<std::string, std::string> values;
    return values;
}

void Settings::Load(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in)
        return;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            Log::Warning("Settings.Load() / a line without '=' is ignored");
            continue;
        }
        Values()[line.substr(0, equals)] = line.substr(equals + 1);
    }
}

std::string Settings::Get(const std::string& key)
{
    if (const char* value = std::getenv(key.c_str()))
        return value;
    const auto found = Values().find(key);
    return found == Values().end() ? std::string() : found->second;
}

void Settings::Set(const std::string& key, std::string value) { Values()[key] = std::move(value); }
void Settings::Clear() { Values().clear(); }
