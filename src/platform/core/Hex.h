#pragma once

// Hexadecimal digits of escapes and colour texts.
class Hex {
public:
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
};
