/*
 * Turns a settings file into option words that Arguments::AddMissing can append. Each line is
 * trimmed, skipped if blank or a comment, and split at its first '='; the name is checked and gets
 * its dashes back. The first bad line throws, so a caller gets the whole list or nothing.
 */
#include "admin/ConfigFile.h"

#include "admin/Arguments.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr size_t kMaxBytes = 64 * 1024;

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool IsName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    }) && name.front() != '-';
}

} // namespace

std::vector<ConfigFile::Setting> ConfigFile::Read(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw UsageError("--config: cannot read " + path);
    std::vector<Setting> settings;
    std::string line;
    size_t bytes = 0;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline drops the newline, so one is counted back in.
        bytes += line.size() + 1;
        if (bytes > kMaxBytes)
            throw UsageError("--config: " + path + " is larger than 64 KiB");
        const std::string text = Trimmed(line);
        if (text.empty() || text.front() == '#')
            continue;
        const auto equals = text.find('=');
        const std::string name = Trimmed(text.substr(0, equals));
        const std::string where = path + ":" + std::to_string(number);
        // `config` is refused, so a settings file cannot name another one.
        if (!IsName(name) || name == "config")
            throw UsageError("--config: " + where + " wants NAME = VALUE, NAME an option of serve without its dashes");
        // `provider = a=b` gives the value `a=b`; `name =` gives an empty value, which is not the
        // same as a switch.
        if (equals == std::string::npos)
            settings.emplace_back("--" + name, std::nullopt);
        else
            settings.emplace_back("--" + name, Trimmed(text.substr(equals + 1)));
    }
    return settings;
}
