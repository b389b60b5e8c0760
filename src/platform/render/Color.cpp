/*
 * Parses hex colour text and blends colours channel by channel, towards another colour or towards
 * grey.
 */
#include "platform/render/Color.h"

#include "platform/core/Hex.h"

std::optional<Color> Color::FromHex(std::string_view text)
{
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return std::nullopt;
    // Alpha stays 255 (opaque) when only six digits are given.
    int bytes[4] = { 0, 0, 0, 255 };
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = Hex::Digit(text[i]);
        const int lo = Hex::Digit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        // Two digits make one channel: "8F" is 8 * 16 + 15 = 143.
        bytes[i / 2] = hi * 16 + lo;
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

Color Color::Lerp(const Color& from, const Color& to, float t)
{
    // Clamped, so the result never goes past either end colour.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return { from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
        from.a + (to.a - from.a) * t };
}

Color Color::Desaturated(float amount, float ratio, float shift) const
{
    if (amount <= 0)
        return *this;
    const float grey = (0.299f * r + 0.587f * g + 0.114f * b) * ratio + shift;
    const float t = amount > 1 ? 1 : amount;
    // Alpha is kept; red 1 with grey 0.3 and t 0.5 becomes 0.65.
    return { r + (grey - r) * t, g + (grey - g) * t, b + (grey - b) * t, a };
}
