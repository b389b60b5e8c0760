#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// A colour with components in 0..1 (not premultiplied).
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1)
        : r(r_)
        , g(g_)
        , b(b_)
        , a(a_)
    {
    }

    static constexpr Color FromBytes(int r, int g, int b, int a = 255)
    {
        return { static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f };
    }
    // 0xRRGGBB, opaque.
    static constexpr Color FromRgb(std::uint32_t rgb)
    {
        return FromBytes(
            static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    }
    // "#RRGGBB", "#RRGGBBAA" (the '#' optional); empty when the text is not such a colour.
    static std::optional<Color> FromHex(std::string_view text);

    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    static constexpr Color Clear() { return { 0, 0, 0, 0 }; }

    constexpr Color WithAlpha(float alpha) const { return { r, g, b, alpha }; }
    constexpr Color operator*(const Color& o) const { return { r * o.r, g * o.g, b * o.b, a * o.a }; }
    constexpr bool operator==(const Color&) const = default;

    // t is clamped to [0, 1].
    static Color Lerp(const Color& from, const Color& to, float t);
    // Blends towards grey: grey = luma x ratio + shift, luma with the BT.601 weights; alpha kept.
    Color Desaturated(float amount, float ratio = 1, float shift = 0) const;
    // Components as bytes (rounded, clamped).
    std::uint8_t R8() const { return ToByte(r); }
    std::uint8_t G8() const { return ToByte(g); }
    std::uint8_t B8() const { return ToByte(b); }
    std::uint8_t A8() const { return ToByte(a); }

    static std::uint8_t ToByte(float v)
    {
        const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
};
