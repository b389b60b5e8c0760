#include "platform/render/sdl/TintedCopies.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

unsigned Div255(unsigned v) { return v / 255; }

// One pixel. The colour tint only applies when it is not white, the alpha one when it is not
// opaque; multiplying by 255 / 255 changes nothing, so both are always applied.
std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d, SDL_Color tint)
{
    const unsigned a = Div255((s >> 24) * tint.a);
    const unsigned inverse = 255 - a;
    const unsigned r = Div255(Div255(((s >> 16) & 0xFFu) * tint.r) * a) + Div255(inverse * ((d >> 16) & 0xFFu));
    const unsigned g = Div255(Div255(((s >> 8) & 0xFFu) * tint.g) * a) + Div255(inverse * ((d >> 8) & 0xFFu));
    const unsigned b = Div255(Div255((s & 0xFFu) * tint.b) * a) + Div255(inverse * (d & 0xFFu));
    const unsigned outA = a + Div255(inverse * (d >> 24));
    return (outA << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// v / 255 in every 16-bit lane, for v < 65536.
__m128i Div255x8(__m128i v)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels in 16-bit lanes (blue, green, red, alpha, twice).
__m128i BlendTwo(__m128i s, __m128i d, __m128i tint, __m128i alphaLane)
{
    const __m128i tinted = Div255x8(_mm_mullo_epi16(s, tint));
    // Every lane of a pixel gets its alpha; the alpha lane itself is kept (times 255 / 255).
    __m128i a = _mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i premultiplied
        = Div255x8(_mm_mullo_epi16(tinted, _mm_or_si128(_mm_andnot_si128(alphaLane, a), alphaLane)));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(premultiplied, Div255x8(_mm_mullo_epi16(d, inverse)));
}
#endif

} // namespace

void TintedCopies::Blend(Pixels target, const SDL_Rect& clip, Source source, int x, int y, SDL_Color tint)
{
    const SDL_Rect placed { x, y, source.width, source.height };
    SDL_Rect area {};
    if (!SDL_IntersectRect(&placed, &clip, &area))
        return;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintLanes = _mm_setr_epi16(tint.b, tint.g, tint.r, tint.a, tint.b, tint.g, tint.r, tint.a);
    // 255 in the alpha lanes: the alpha is multiplied by 255 / 255 where the colours are by alpha.
    const __m128i alphaLane = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
#endif
    for (int row = 0; row < area.h; ++row) {
        const std::uint32_t* s
            = source.data + static_cast<std::ptrdiff_t>(area.y - y + row) * source.pitch + (area.x - x);
        std::uint32_t* d = target.data + static_cast<std::ptrdiff_t>(area.y + row) * target.pitch + area.x;
        int i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= area.w; i += 4) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            const __m128i lo = BlendTwo(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), tintLanes, alphaLane);
            const __m128i hi = BlendTwo(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), tintLanes, alphaLane);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < area.w; ++i)
            d[i] = BlendPixel(s[i], d[i], tint);
    }
}
