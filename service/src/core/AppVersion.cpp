/*
 * Turns dotted text into a list of numbers and orders two such lists part by part, so 1.4.10 sorts
 * after 1.4.9.
 */
#include "core/AppVersion.h"

#include <cctype>

std::optional<AppVersion> AppVersion::Parse(const std::string& text)
{
    AppVersion v;
    long part = 0;
    int digits = 0;
    // Runs one step past the last character, so the final part closes through the same branch as a
    // dot; "1..2", "1." and empty text fail there.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits == 0)
                return std::nullopt;
            v._parts.push_back(part);
            part = 0;
            digits = 0;
        } else if (std::isdigit(static_cast<unsigned char>(text[i])) && digits < 9) {
            // At most nine digits get here, so the part fits even a 32-bit long.
            part = part * 10 + (text[i] - '0');
            ++digits;
        } else {
            return std::nullopt;
        }
    }
    return v;
}

bool AppVersion::operator<(const AppVersion& other) const
{
    const size_t n = std::max(_parts.size(), other._parts.size());
    for (size_t i = 0; i < n; ++i) {
        const long a = i < _parts.size() ? _parts[i] : 0;
        const long b = i < other._parts.size() ? other._parts[i] : 0;
        if (a != b)
            return a < b;
    }
    return false;
}
