#include "platform/render/sdl/TranslucentTriangles.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {
// over[s][d] = s + d (255 - s) / 255: coverage s laid over coverage d.
const std::array<std::array<std::uint8_t, 256>, 256>& OverTable()
{
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 256> t {};
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                t[s][d] = static_cast<std::uint8_t>(s + (d * (255 - s) + 127) / 255);
        return t;
    }();
    return table;
}

// ceil(v - 0.5) without the library call (slow without SSE4.1); exact enough for |v| < 30000,
// and the same value for the same input, which is what shared edges need.
int CeilHalf(float v)
{
    constexpr float kBias = 32768.0f;
    constexpr float kFar = 1e8f;
    const float shifted = kBias + 0.5f - v;
    if (!(shifted > 0 && shifted < 2 * kBias))
        return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar) - 0.5f));
    return static_cast<int>(kBias) - static_cast<int>(shifted);
}
} // namespace

TranslucentTriangles::TranslucentTriangles(SDL_Renderer* renderer, SDL_Surface* target)
    : _renderer(renderer)
    , _target(renderer, target)
    , _direct(_target.usable())
{
}

TranslucentTriangles::~TranslucentTriangles()
{
    if (_layer)
        SDL_DestroyTexture(_layer);
}

bool TranslucentTriangles::EnsureLayer()
{
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0)
        return false;
    if (_layer && w == _width && h == _height)
        return true;
    if (_layer)
        SDL_DestroyTexture(_layer);
    _layer = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!_layer) {
        Log::Error(std::string("TranslucentTriangles / cannot create the layer: ") + SDL_GetError());
        _width = _height = 0;
        return false;
    }
    SDL_SetTextureBlendMode(_layer, SDL_BLENDMODE_BLEND);
    _width = w;
    _height = h;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_layer, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < h; ++y)
            std::fill_n(static_cast<std::uint32_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * (pitch / 4), w, 0u);
        SDL_UnlockTexture(_layer);
    }
    _toClear = {};
    return true;
}

bool TranslucentTriangles::BeginLayer()
{
    if (!EnsureLayer())
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    // Locking makes SDL draw the queued commands that read the layer first.
    if (SDL_LockTexture(_layer, nullptr, &pixels, &pitch) != 0)
        return false;
    _pixels = static_cast<std::uint32_t*>(pixels);
    _pitch = pitch / 4;
    for (int y = _toClear.y; y < _toClear.y + _toClear.h; ++y)
        std::fill_n(_pixels + static_cast<std::ptrdiff_t>(y) * _pitch + _toClear.x, _toClear.w, 0u);
    _toClear = {};
    return true;
}

bool TranslucentTriangles::Begin(std::uint32_t rgb, const SDL_Rect& clip)
{
    if (_direct) {
        if (!_target.Open())
            return false;
        _width = _target.width();
        _height = _target.height();
        _pixels = _target.pixels();
        _pitch = _target.pitch();
    } else if (!BeginLayer()) {
        return false;
    }
    _rgb = rgb & 0xFFFFFFu;
    const SDL_Rect whole { 0, 0, _width, _height };
    if (!SDL_IntersectRect(&clip, &whole, &_clip))
        _clip = { 0, 0, 0, 0 };
    _dirtyX0 = _width;
    _dirtyY0 = _height;
    _dirtyX1 = 0;
    _dirtyY1 = 0;
    return true;
}

template <class Blend> void TranslucentTriangles::Rasterize(Point p0, Point p1, Point p2, Blend blend)
{
    if (p1.y < p0.y)
        std::swap(p0, p1);
    if (p2.y < p0.y)
        std::swap(p0, p2);
    if (p2.y < p1.y)
        std::swap(p1, p2);
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!(std::fabs(area) > 1e-6f))
        return;
    const int yStart = std::max(_clip.y, CeilHalf(p0.y));
    const int yEnd = std::min(_clip.y + _clip.h, CeilHalf(p2.y));
    if (yStart >= yEnd)
        return;
    // Alpha as a plane over the triangle, in 16.16 fixed point of 0..255.
    const float gx = ((p1.alpha - p0.alpha) * (p2.y - p0.y) - (p2.alpha - p0.alpha) * (p1.y - p0.y)) / area;
    const float gy = ((p2.alpha - p0.alpha) * (p1.x - p0.x) - (p1.alpha - p0.alpha) * (p2.x - p0.x)) / area;
    constexpr float kFixed = 255.0f * 65536.0f;
    const int stepX = static_cast<int>(gx * kFixed);
    // Each edge's slope comes from its two end points only, so triangles sharing an edge agree on
    // it to the bit: no gaps and no double blending along it.
    const float slopeLong = (p2.x - p0.x) / (p2.y - p0.y);
    const float slopeTop = p1.y > p0.y ? (p1.x - p0.x) / (p1.y - p0.y) : 0;
    const float slopeBottom = p2.y > p1.y ? (p2.x - p1.x) / (p2.y - p1.y) : 0;
    const int clipX0 = _clip.x;
    const int clipX1 = _clip.x + _clip.w;
    if (!_direct) {
        // The triangle's box is enough: the layer is clear outside what was drawn.
        const float left = std::min({ p0.x, p1.x, p2.x });
        const float right = std::max({ p0.x, p1.x, p2.x });
        _dirtyX0 = std::min(_dirtyX0, std::max(clipX0, static_cast<int>(std::floor(left))));
        _dirtyX1 = std::max(_dirtyX1, std::min(clipX1, static_cast<int>(std::ceil(right)) + 1));
        _dirtyY0 = std::min(_dirtyY0, yStart);
        _dirtyY1 = std::max(_dirtyY1, yEnd);
    }
    for (int y = yStart; y < yEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        const float xLong = p0.x + (yc - p0.y) * slopeLong;
        const float xShort = yc < p1.y ? p0.x + (yc - p0.y) * slopeTop : p1.x + (yc - p1.y) * slopeBottom;
        const int xs = std::max(clipX0, CeilHalf(std::min(xLong, xShort)));
        const int xe = std::min(clipX1, CeilHalf(std::max(xLong, xShort)));
        if (xs >= xe)
            continue;
        const float alpha = p0.alpha + gx * (static_cast<float>(xs) + 0.5f - p0.x) + gy * (yc - p0.y);
        int fixed = static_cast<int>(alpha * kFixed);
        std::uint32_t* row = _pixels + static_cast<std::ptrdiff_t>(y) * _pitch;
        // Alpha is linear along the row: when both ends are in range, so is every pixel between.
        const long long last = static_cast<long long>(fixed) + static_cast<long long>(stepX) * (xe - 1 - xs);
        if (std::min<long long>(fixed, last) >= 0 && std::max<long long>(fixed, last) < (256ll << 16)) {
            for (int x = xs; x < xe; ++x, fixed += stepX)
                row[x] = blend(row[x], static_cast<std::uint32_t>(fixed >> 16));
        } else {
            for (int x = xs; x < xe; ++x, fixed += stepX)
                row[x] = blend(row[x], static_cast<std::uint32_t>(std::clamp(fixed >> 16, 0, 255)));
        }
    }
}

void TranslucentTriangles::FillTriangle(Point a, Point b, Point c)
{
    if (!_pixels)
        return;
    const std::uint32_t rgb = _rgb;
    if (_direct) {
        // Two channels per multiply: red and blue, then alpha and green.
        const std::uint32_t srcRb = rgb & 0xFF00FFu;
        const std::uint32_t srcAg = 0xFF0000u | ((rgb >> 8) & 0xFFu);
        Rasterize(a, b, c, [srcRb, srcAg](std::uint32_t d, std::uint32_t s) {
            const std::uint32_t w = s + (s >> 7); // 0..255 -> 0..256
            const std::uint32_t dstRb = d & 0xFF00FFu;
            const std::uint32_t dstAg = (d >> 8) & 0xFF00FFu;
            const std::uint32_t rb = (dstRb * (256 - w) + srcRb * w) >> 8;
            const std::uint32_t ag = (dstAg * (256 - w) + srcAg * w) >> 8;
            return (rb & 0xFF00FFu) | ((ag & 0xFF00FFu) << 8);
        });
    } else {
        const auto& over = OverTable();
        Rasterize(a, b, c, [&over, rgb](std::uint32_t d, std::uint32_t s) {
            return (static_cast<std::uint32_t>(over[s][d >> 24]) << 24) | rgb;
        });
    }
}

void TranslucentTriangles::End()
{
    if (!_pixels)
        return;
    _pixels = nullptr;
    if (_direct) {
        _target.Close();
        return;
    }
    SDL_UnlockTexture(_layer);
    if (_dirtyX0 >= _dirtyX1 || _dirtyY0 >= _dirtyY1)
        return;
    const SDL_Rect dirty { _dirtyX0, _dirtyY0, _dirtyX1 - _dirtyX0, _dirtyY1 - _dirtyY0 };
    SDL_RenderCopy(_renderer, _layer, &dirty, &dirty);
    _toClear = dirty;
}
