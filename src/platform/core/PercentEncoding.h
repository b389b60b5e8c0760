#pragma once

#include "platform/core/Hex.h"

#include <optional>
#include <string>
#include <string_view>

// Percent escapes (%XX, uppercase digits) of addresses, the preference file and the web-view
// helper's lines. Each format keeps its own set of bytes unescaped; reading takes either case and
// refuses a '%' that is not followed by two hexadecimal digits. Header-only: the service uses it.
class PercentEncoding {
public:
    // Whether a byte is written as itself.
    using KeepRule = bool (*)(unsigned char);

    // The unreserved characters (letters, digits, "-", ".", "_", "~"): an id encoded with them can
    // never add a path segment, a query or a fragment.
    static constexpr bool Unreserved(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~';
    }

    static void AppendEncoded(std::string& out, std::string_view text, KeepRule keep)
    {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            if (keep(byte)) {
                out += c;
            } else {
                out += '%';
                out += Hex::kUpper[byte >> 4];
                out += Hex::kUpper[byte & 0xF];
            }
        }
    }

    static std::string Encode(std::string_view text, KeepRule keep = Unreserved)
    {
        std::string encoded;
        encoded.reserve(text.size());
        AppendEncoded(encoded, text, keep);
        return encoded;
    }

    // Nothing when an escape is malformed.
    static std::optional<std::string> Decode(std::string_view text)
    {
        std::string out;
        out.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                out += text[i];
                continue;
            }
            const int high = i + 1 < text.size() ? Hex::Digit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? Hex::Digit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        return out;
    }
};
