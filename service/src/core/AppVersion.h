#pragma once

#include <optional>
#include <string>
#include <vector>

// A dotted version text ("1.4.10"); parts compare as numbers, a missing part counts as 0.
class AppVersion {
public:
    static std::optional<AppVersion> Parse(const std::string& text);
    bool operator<(const AppVersion& other) const;

private:
    std::vector<long> _parts;
};
