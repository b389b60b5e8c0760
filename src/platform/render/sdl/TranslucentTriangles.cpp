/*
 * Rasterizes runs of one-colour triangles with a linear alpha, either blended straight into the
 * target surface or gathered as coverage in a layer texture. A run goes Begin, FillTriangle, End:
 * Begin obtains the pixels and the clip, FillTriangle only sets up and queues, and End draws the
 * queue and releases the pixels. Queued triangles are drawn by Band, which hands its share of rows
 * to Rows, and Rows turns each row into one span for BlendSpan or CoverSpan. A non-null `_pixels`
 * marks an open run. While bands draw, they share the run's state read-only and write only pixels.
 */
#include "platform/render/sdl/TranslucentTriangles.h"

#include "platform/core/Log.h"
#include "platform/render/sdl/PixelCentres.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// over[s][d] = s + d (255 - s) / 255: coverage s laid over coverage d.
const std::array<std::array<std::uint8_t, 256>, 256>& OverTable()
{
    // Built on first use; the language makes that initialization safe when several bands arrive
    // here at once.
    static const auto table = [] {
        std::array<std::array<std::uint8_t, 256>, 256> t {};
        // Adding 127 rounds to nearest: s = 128 over d = 128 gives 128 + 16383 / 255 = 192. s = 0
        // leaves d as it is and s = 255 gives 255, so the sum always fits a byte.
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                t[s][d] = static_cast<std::uint8_t>(s + (d * (255 - s) + 127) / 255);
        return t;
    }();
    return table;
}

// The first pixel whose centre is at or after an edge snapped to the sub-pixel grid.
int EdgePixel(float v) { return PixelCentres::CeilHalf(PixelCentres::Snapped(v)); }

// Alpha in 16.16 fixed point of 0..255.
constexpr float kFixed = 255.0f * 65536.0f;

// The coverage of pixel i of a span: alpha `fixed` + i `step` (16.16, wrapping as the hardware
// does), clamped to 0..255.
std::uint32_t Coverage(std::uint32_t fixed)
{
    // The signed view matters: a span whose alpha dips just under zero has wrapped to a huge
    // unsigned value, and must clamp to 0 rather than 255.
    return static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(fixed) >> 16, 0, 255));
}

// `rgb` blended over `count` pixels of the picture with the span's coverage:
// channel = (d (256 - w) + c w) >> 8 with w = s + s / 128, and the alpha likewise towards 255.
void BlendSpan(std::uint32_t* row, int count, int fixed, int step, std::uint32_t rgb)
{
    // Stepping in unsigned arithmetic, because overflow of a signed int would be undefined.
    auto f = static_cast<std::uint32_t>(fixed);
    const auto stepU = static_cast<std::uint32_t>(step);
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes; every sum stays below 65536.
    const auto b = static_cast<short>(rgb & 0xFFu);
    const auto g = static_cast<short>((rgb >> 8) & 0xFFu);
    const auto r = static_cast<short>((rgb >> 16) & 0xFFu);
    const __m128i src = _mm_setr_epi16(b, g, r, 255, b, g, r, 255);
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    const __m128i top = _mm_set1_epi16(255);
    __m128i lanes = _mm_setr_epi32(static_cast<int>(f), static_cast<int>(f + stepU), static_cast<int>(f + 2 * stepU),
        static_cast<int>(f + 3 * stepU));
    const __m128i advance = _mm_set1_epi32(static_cast<int>(4 * stepU));
    for (; x + 4 <= count; x += 4) {
        __m128i s = _mm_srai_epi32(lanes, 16);
        // Packing puts the same four coverages in both halves; only the low four are used below.
        s = _mm_packs_epi32(s, s);
        s = _mm_min_epi16(_mm_max_epi16(s, zero), top);
        // Stretches 255 to 256 so that full coverage replaces the pixel exactly: 127 stays 127,
        // 128 becomes 129, 255 becomes 256.
        const __m128i w = _mm_add_epi16(s, _mm_srli_epi16(s, 7));
        // Two rounds of unpacking repeat each weight four times, once per channel: wLo serves
        // pixels 0 and 1, wHi pixels 2 and 3.
        const __m128i pairs = _mm_unpacklo_epi16(w, w);
        const __m128i wLo = _mm_unpacklo_epi32(pairs, pairs);
        const __m128i wHi = _mm_unpackhi_epi32(pairs, pairs);
        __m128i* p = reinterpret_cast<__m128i*>(row + x);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i lo
            = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, wLo)),
                                 _mm_mullo_epi16(src, wLo)),
                8);
        const __m128i hi
            = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, wHi)),
                                 _mm_mullo_epi16(src, wHi)),
                8);
        _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
        lanes = _mm_add_epi32(lanes, advance);
    }
    // Only `lanes` advanced in the loop above, so `f` catches up here for the zero to three pixels
    // left over.
    f += static_cast<std::uint32_t>(x) * stepU;
#endif
    // Two channels per multiply: red and blue, then alpha and green.
    const std::uint32_t srcRb = rgb & 0xFF00FFu;
    // The source alpha is 255 and sits in the upper half, with green in the lower, matching a
    // pixel shifted right by 8.
    const std::uint32_t srcAg = 0xFF0000u | ((rgb >> 8) & 0xFFu);
    for (; x < count; ++x, f += stepU) {
        const std::uint32_t s = Coverage(f);
        const std::uint32_t w = s + (s >> 7); // 0..255 -> 0..256
        const std::uint32_t d = row[x];
        // The weights add up to 256, so a channel reaches at most 255 * 256 = 65280 and cannot
        // carry into its neighbour. With d = 100, c = 200 and s = 128, w is 129 and the result
        // (12700 + 25800) >> 8 = 150.
        const std::uint32_t rb = ((d & 0xFF00FFu) * (256 - w) + srcRb * w) >> 8;
        const std::uint32_t ag = (((d >> 8) & 0xFF00FFu) * (256 - w) + srcAg * w) >> 8;
        row[x] = (rb & 0xFF00FFu) | ((ag & 0xFF00FFu) << 8);
    }
}

// The span's coverage laid over the layer's, in colour `rgb`.
void CoverSpan(std::uint32_t* row, int count, int fixed, int step, std::uint32_t rgb)
{
    // Colour is overwritten, not mixed, since a run has a single one; only the alpha byte
    // accumulates. Where coverage stays 0 the pixel remains invisible in the composite.
    const auto& over = OverTable();
    auto f = static_cast<std::uint32_t>(fixed);
    for (int x = 0; x < count; ++x, f += static_cast<std::uint32_t>(step))
        row[x] = (static_cast<std::uint32_t>(over[Coverage(f)][row[x] >> 24]) << 24) | rgb;
}
} // namespace

// `_direct` is read from `_target`, so `_target` must stay declared before it in the class.
TranslucentTriangles::TranslucentTriangles(SDL_Renderer* renderer, SDL_Surface* target, BandWorkers& bands)
    : _renderer(renderer)
    , _target(renderer, target)
    , _direct(_target.usable())
    , _bands(bands)
{
}

// The renderer must still exist here, as destroying an SDL renderer also frees its textures.
TranslucentTriangles::~TranslucentTriangles()
{
    if (_layer)
        SDL_DestroyTexture(_layer);
}

// Keeps the layer at the renderer's output size, replacing it when that changes. After a failed
// creation `_layer` is null, so the next run tries again.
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
    // A new texture has undefined contents, while coverage must build up from zero.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(_layer, nullptr, &pixels, &pitch) == 0) {
        for (int y = 0; y < h; ++y)
            std::fill_n(static_cast<std::uint32_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * (pitch / 4), w, 0u);
        SDL_UnlockTexture(_layer);
    }
    // The old rectangle belonged to the previous layer and could lie outside this one.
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
    // Only the last composited rectangle is wiped; the rest of the layer is relied on to be still
    // zero.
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
    // The top byte must be clear, because CoverSpan ORs the coverage into it.
    _rgb = rgb & 0xFFFFFFu;
    const SDL_Rect whole { 0, 0, _width, _height };
    // An empty clip still opens the run; Prepare then finds no rows and rejects each triangle.
    if (!SDL_IntersectRect(&clip, &whole, &_clip))
        _clip = { 0, 0, 0, 0 };
    // An inside-out box is the empty one: the first triangle's min and max set it, and End
    // recognizes it if none came.
    _dirtyX0 = _width;
    _dirtyY0 = _height;
    _dirtyX1 = 0;
    _dirtyY1 = 0;
    return true;
}

// Sorts the corners by y, so that p0 to p2 is the long edge and p1 splits the other side in two.
bool TranslucentTriangles::Prepare(Point p0, Point p1, Point p2, Triangle& t) const
{
    if (p1.y < p0.y)
        std::swap(p0, p1);
    if (p2.y < p0.y)
        std::swap(p0, p2);
    if (p2.y < p1.y)
        std::swap(p1, p2);
    // Twice the signed area, the divisor of the alpha plane. The negated test also turns away NaN
    // coordinates.
    const float area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    if (!(std::fabs(area) > 1e-6f))
        return false;
    // Rows are half-open: a centre lying exactly on a boundary belongs to the triangle that starts
    // there, not to the one that ends there.
    t.yStart = std::max(_clip.y, EdgePixel(p0.y));
    t.yEnd = std::min(_clip.y + _clip.h, EdgePixel(p2.y));
    if (t.yStart >= t.yEnd)
        return false;
    t.p0 = p0;
    t.p1 = p1;
    // Alpha as a plane over the triangle.
    t.gx = ((p1.alpha - p0.alpha) * (p2.y - p0.y) - (p2.alpha - p0.alpha) * (p1.y - p0.y)) / area;
    // For corners (0, 0), (10, 0) and (0, 10) with alphas 0, 0 and 1 the area is 100, gx is 0 and
    // gy is 10 / 100 = 0.1 per row.
    t.gy = ((p2.alpha - p0.alpha) * (p1.x - p0.x) - (p1.alpha - p0.alpha) * (p2.x - p0.x)) / area;
    t.stepX = static_cast<int>(t.gx * kFixed);
    // Each edge's slope comes from its two end points only, so triangles sharing an edge agree on
    // it to the bit: no gaps and no double blending along it.
    t.slopeLong = (p2.x - p0.x) / (p2.y - p0.y);
    // A flat top or bottom has no height to divide by. The long edge always has one, since a
    // non-zero area rules out three equal y.
    t.slopeTop = p1.y > p0.y ? (p1.x - p0.x) / (p1.y - p0.y) : 0;
    t.slopeBottom = p2.y > p1.y ? (p2.x - p1.x) / (p2.y - p1.y) : 0;
    if (!_direct) {
        // The triangle's box is enough: the layer is clear outside what was drawn.
        const float left = std::min({ p0.x, p1.x, p2.x });
        const float right = std::max({ p0.x, p1.x, p2.x });
        t.boxX0 = std::max(_clip.x, static_cast<int>(std::floor(left)));
        t.boxX1 = std::min(_clip.x + _clip.w, static_cast<int>(std::ceil(right)) + 1);
    }
    return true;
}

void TranslucentTriangles::FillTriangle(Point a, Point b, Point c)
{
    if (!_pixels)
        return;
    Triangle t;
    if (!Prepare(a, b, c, t))
        return;
    if (!_direct) {
        _dirtyX0 = std::min(_dirtyX0, t.boxX0);
        _dirtyX1 = std::max(_dirtyX1, t.boxX1);
        _dirtyY0 = std::min(_dirtyY0, t.yStart);
        _dirtyY1 = std::max(_dirtyY1, t.yEnd);
    }
    // Counts rows after clipping, for the choice DrawPending makes between one thread and several.
    _pendingRows += t.yEnd - t.yStart;
    _pending.push_back(t);
}

template <bool Direct> void TranslucentTriangles::Rows(const Triangle& t, int yStart, int yEnd) const
{
    const Point p0 = t.p0;
    const Point p1 = t.p1;
    const int clipX0 = _clip.x;
    const int clipX1 = _clip.x + _clip.w;
    for (int y = yStart; y < yEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        const float xLong = p0.x + (yc - p0.y) * t.slopeLong;
        // The short side changes edge at p1; it may lie left or right of the long edge, hence the
        // min and max below.
        const float xShort = yc < p1.y ? p0.x + (yc - p0.y) * t.slopeTop : p1.x + (yc - p1.y) * t.slopeBottom;
        const int xs = std::max(clipX0, EdgePixel(std::min(xLong, xShort)));
        const int xe = std::min(clipX1, EdgePixel(std::max(xLong, xShort)));
        if (xs >= xe)
            continue;
        // Evaluated afresh at the first visible pixel's centre, so clipping on the left does not
        // shift the gradient and stepping errors do not build up from row to row.
        const float alpha = p0.alpha + t.gx * (static_cast<float>(xs) + 0.5f - p0.x) + t.gy * (yc - p0.y);
        std::uint32_t* row = _pixels + static_cast<std::ptrdiff_t>(y) * _pitch;
        if constexpr (Direct)
            BlendSpan(row + xs, xe - xs, static_cast<int>(alpha * kFixed), t.stepX, _rgb);
        else
            CoverSpan(row + xs, xe - xs, static_cast<int>(alpha * kFixed), t.stepX, _rgb);
    }
}

void TranslucentTriangles::Band(int band, int bands) const
{
    for (const Triangle& t : _pending) {
        BandWorkers::ForRows(t.yStart, t.yEnd, band, bands, [&](int y0, int y1) {
            if (_direct)
                Rows<true>(t, y0, y1);
            else
                Rows<false>(t, y0, y1);
        });
    }
}

void TranslucentTriangles::DrawPending()
{
    // Waking the workers costs more than a few short triangles.
    constexpr long kRowsWorthSharing = 512;
    // Ten triangles of 60 rows (600) are shared out, eight (480) are drawn here. Run has to finish
    // all bands before returning, as the queue they read is emptied next.
    if (_pendingRows >= kRowsWorthSharing)
        _bands.Run(
            [](void* self, int band, int bands) { static_cast<const TranslucentTriangles*>(self)->Band(band, bands); },
            this);
    else
        Band(0, 1);
    _pending.clear();
    _pendingRows = 0;
}

// The order matters: the queue needs `_pixels`, and the layer must be unlocked before SDL copies
// from it.
void TranslucentTriangles::End()
{
    if (!_pixels)
        return;
    DrawPending();
    _pixels = nullptr;
    if (_direct) {
        _target.Close();
        return;
    }
    SDL_UnlockTexture(_layer);
    // Nothing was covered, so there is nothing to composite, and `_toClear` stays empty as
    // BeginLayer left it.
    if (_dirtyX0 >= _dirtyX1 || _dirtyY0 >= _dirtyY1)
        return;
    const SDL_Rect dirty { _dirtyX0, _dirtyY0, _dirtyX1 - _dirtyX0, _dirtyY1 - _dirtyY0 };
    SDL_RenderCopy(_renderer, _layer, &dirty, &dirty);
    _toClear = dirty;
}
