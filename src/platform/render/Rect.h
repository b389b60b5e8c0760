#pragma once

#include "platform/core/Vector.h"

#include <algorithm>
#include <cmath>

// A rectangle by its lower-left corner and size (y up).
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return { x + width / 2, y + height / 2 }; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// A rectangle of whole pixels by its lower-left corner (origin at the bottom-left of the screen).
struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    constexpr bool operator==(const RectInt&) const = default;
};

// The whole pixels of a viewport given as fractions (`rect`) of a `width` x `height` target.
inline RectInt PixelRectOf(const Rect& rect, int width, int height)
{
    const auto edge = [](float fraction, int size) {
        return std::clamp(static_cast<int>(std::lround(fraction * static_cast<float>(size))), 0, size);
    };
    const int x0 = edge(rect.x, width);
    const int x1 = edge(rect.x + rect.width, width);
    const int y0 = edge(rect.y, height);
    const int y1 = edge(rect.y + rect.height, height);
    return { x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0) };
}
