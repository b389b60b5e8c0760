#pragma once

#include <cstdint>
#include <span>
#include <string>

// Hexadecimal digits of escapes, digests and colour texts.
class Hex {
public:
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";

    // The digit's value, or -1 when `c` is not a hexadecimal digit (either case).
    static constexpr int Digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Two lowercase digits per byte: the form of digests.
    static std::string Lower(std::span<const std::uint8_t> bytes)
    {
        std::string text;
        text.reserve(bytes.size() * 2);
        for (const std::uint8_t byte : bytes) {
            text += kLower[byte >> 4];
            text += kLower[byte & 0xF];
        }
        return text;
    }
};
