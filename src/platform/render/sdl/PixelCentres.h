#pragma once

#include <algorithm>
#include <cmath>

// Where edges in pixel coordinates fall on the grid of pixel centres (x + 0.5).
class PixelCentres {
public:
    // The pixel whose centre is the first at or after v: ceil(v - 0.5), exactly, without the
    // library call (slow without SSE4.1). Far-off values are clamped, NaN gives 0.
    static int CeilHalf(float v)
    {
        constexpr float kFar = 1e8f;
        if (std::isnan(v))
            return 0;
        const float shifted = std::clamp(v, -kFar, kFar) - 0.5f;
        const int truncated = static_cast<int>(shifted);
        return truncated + (static_cast<float>(truncated) < shifted ? 1 : 0);
    }

    // v rounded to the sub-pixel grid a float keeps beside 32768 (1/256 of a pixel left of 0.5,
    // 1/512 up to 16384), for rasterisers that snap vertices as hardware does; an edge then falls
    // on the same side of a centre from every triangle that shares it. Off that range v is kept.
    static float Snapped(float v)
    {
        constexpr float kBias = 32768.5f;
        const float shifted = kBias - v;
        if (!(shifted > 0 && shifted < 65536.0f))
            return v;
        return kBias - shifted;
    }
};
