/*
 * Fills rectangles into 32-bit ARGB pixels by clipping each one and giving its rows to
 * BandWorkers, which calls back with the row range to draw. Fill takes the rectangles in the given
 * order, which matters where translucent ones overlap. BlendRow blends four pixels at a time with
 * SSE2 and finishes the rest with scalar code that yields the same numbers.
 */
#include "platform/render/sdl/SurfaceRects.h"

#include "platform/render/sdl/BandWorkers.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// floor(v / 255) for the products of two bytes.
unsigned Div255(unsigned v) { return v / 255; }

// What SDL's software renderer draws of `given` inside `clip`: an empty rectangle is one pixel
// wide or high there.
bool Clipped(const SDL_Rect& given, const SDL_Rect& clip, SDL_Rect& area)
{
    // Widening comes before the intersection, because SDL_IntersectRect reports no overlap for an
    // empty rectangle. A width of 0 at x 5 thus covers column 5.
    const SDL_Rect rect { given.x, given.y, std::max(given.w, 1), std::max(given.h, 1) };
    return SDL_IntersectRect(&rect, &clip, &area);
}
} // namespace

void SurfaceRects::BlendRow(std::uint32_t* row, int count, SDL_Color color)
{
    const unsigned inverse = 255u - color.a;
    // The colour's share is the same for the whole row and is computed once. A sum cannot exceed
    // 255: with alpha 128, white over white gives 127 + 128.
    const unsigned r = Div255(color.r * unsigned { color.a });
    const unsigned g = Div255(color.g * unsigned { color.a });
    const unsigned b = Div255(color.b * unsigned { color.a });
    int x = 0;
#if defined(__SSE2__)
    // Byte order in memory: blue, green, red, alpha. v / 255 = (v * 0x8081) >> 23 for v < 65536.
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(static_cast<short>(inverse));
    // The multiplication keeps the upper 16 bits and the later shift drops 7 more, 23 in all. The
    // largest product, 255 * 255 = 65025, fits an unsigned lane and gives 255.
    const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
    // The alpha lane adds the plain alpha, not a product with itself.
    const __m128i add = _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), color.a,
        static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), color.a);
    for (; x + 4 <= count; x += 4) {
        __m128i* p = reinterpret_cast<__m128i*>(row + x);
        // Rows may start at any pixel, so the load and the store are the unaligned kinds.
        const __m128i d = _mm_loadu_si128(p);
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), inv);
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), inv);
        lo = _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7), add);
        hi = _mm_add_epi16(_mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7), add);
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < count; ++x) {
        const std::uint32_t d = row[x];
        const unsigned a = Div255(inverse * (d >> 24)) + color.a;
        const unsigned dr = Div255(inverse * ((d >> 16) & 0xFFu)) + r;
        const unsigned dg = Div255(inverse * ((d >> 8) & 0xFFu)) + g;
        const unsigned db = Div255(inverse * (d & 0xFFu)) + b;
        row[x] = (a << 24) | (dr << 16) | (dg << 8) | db;
    }
}

void SurfaceRects::Fill(std::uint32_t* pixels, int pitch, const SDL_Rect& clip, std::span<const SDL_Rect> rects,
    SDL_Color color, bool blend, int band, int bands)
{
    const std::uint32_t value = (std::uint32_t { color.a } << 24) | (std::uint32_t { color.r } << 16)
        | (std::uint32_t { color.g } << 8) | color.b;
    for (const SDL_Rect& given : rects) {
        SDL_Rect area {};
        if (!Clipped(given, clip, area))
            continue;
        BandWorkers::ForRows(area.y, area.y + area.h, band, bands, [&](int y0, int y1) {
            // A band may begin in the middle of the rectangle, so the start is computed from y0.
            // The cast widens before multiplying by the pitch.
            std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y0) * pitch + area.x;
            for (int y = y0; y < y1; ++y, row += pitch) {
                if (blend)
                    BlendRow(row, area.w, color);
                else
                    std::fill_n(row, area.w, value);
            }
        });
    }
}

long SurfaceRects::Area(const SDL_Rect& clip, std::span<const SDL_Rect> rects)
{
    long total = 0;
    for (const SDL_Rect& given : rects) {
        SDL_Rect area {};
        // Overlaps count repeatedly: two identical 10x10 rectangles give 200.
        if (Clipped(given, clip, area))
            total += static_cast<long>(area.w) * area.h;
    }
    return total;
}
