#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The settings file of `serve --config FILE`: one setting a line, "NAME = VALUE" or "NAME" alone
// for a switch, NAME an option of serve without its dashes; lines that begin with '#' and blank
// lines are skipped. At most 64 KiB.
class ConfigFile {
public:
    using Setting = std::pair<std::string, std::optional<std::string>>;

    // The file's settings in order, as ("--NAME", VALUE). Throws UsageError naming the file and
    // the line when it cannot be read or a line is not a setting.
    static std::vector<Setting> Read(const std::string& path);
};
