// The canvas's own fillers against what they replace, pixel for pixel, over a background of many
// channel and alpha values: rectangles against SDL's software renderer itself, translucent
// triangles (kept, then drawn four pixels at a time in bands across threads) against a plain
// pixel-by-pixel filler drawing each triangle at once.
#include "platform/render/sdl/DrawQueue.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 96;
// Tall enough that a run of a few triangles is shared by the threads.
constexpr int kTallWidth = 160;
constexpr int kTallHeight = 720;

// A software renderer drawing into its own ARGB picture, filled with a pattern that visits many
// values of every channel, alpha included.
struct Picture {
    int width;
    int height;
    SDL_Surface* surface;
    SDL_Renderer* renderer;

    explicit Picture(int w = kSize, int h = kSize)
        : width(w)
        , height(h)
        , surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888))
        , renderer(SDL_CreateSoftwareRenderer(surface))
    {
        // The pattern depends on x and y alone, so two pictures of one size start out identical
        // and a later difference comes from the drawing. The unsigned products wrap around, which
        // is well defined.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                At(x, y)
                    = static_cast<std::uint32_t>(x * 2654435761u + y * 40503u) ^ static_cast<std::uint32_t>(y << 3);
    }
    ~Picture()
    {
        // The renderer draws into the surface, so it has to go first.
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // The destructor frees raw SDL pointers, and a copy would free them a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    std::uint32_t& At(int x, int y)
    {
        // SDL counts the pitch in bytes and may pad a row, so it is divided by 4 to step in whole
        // pixels. The range is not checked here: callers keep x and y inside the picture.
        return static_cast<std::uint32_t*>(surface->pixels)[static_cast<std::ptrdiff_t>(y) * (surface->pitch / 4) + x];
    }
};

// Where the two pictures differ first, or -1.
int FirstDifference(Picture& a, Picture& b)
{
    // Both pictures must have the same size. The result counts pixels in reading order: 965 at
    // width 96 is row 10, column 5.
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y))
                return y * a.width + x;
    return -1;
}

struct RectCase {
    const char* name;
    SDL_Rect clip;
    std::vector<SDL_Rect> rects;
    bool tall = false; // large enough to be shared by the threads
};

// Rectangles are x, y, width and height. In the third case the clip keeps columns 10 to 59 and
// rows 12 to 52, so the rectangle at (55, 50) is cut down to 5 by 3 pixels.
const RectCase kRects[] = {
    { "whole picture", { 0, 0, kSize, kSize }, { { 0, 0, kSize, kSize } } },
    { "spans of a disc", { 0, 0, kSize, kSize }, { { 40, 10, 7, 1 }, { 38, 11, 11, 1 }, { 37, 12, 13, 3 } } },
    { "clipped on every side", { 10, 12, 50, 41 }, { { -5, -7, 200, 300 }, { 55, 50, 30, 30 } } },
    { "partly outside the picture", { 0, 0, kSize, kSize }, { { -20, 80, 50, 40 }, { 90, -3, 20, 10 } } },
    { "one pixel, odd widths", { 0, 0, kSize, kSize }, { { 3, 3, 1, 1 }, { 5, 7, 3, 2 }, { 11, 9, 5, 1 } } },
    { "empty and negative", { 0, 0, kSize, kSize }, { { 10, 10, 0, 5 }, { 10, 10, 5, 0 }, { 20, 20, -4, 6 } } },
    { "outside the clip", { 0, 0, 20, 20 }, { { 30, 30, 10, 10 } } },
    { "overlapping", { 0, 0, kSize, kSize }, { { 10, 10, 40, 40 }, { 30, 30, 40, 40 } } },
    { "tall veil, clipped, over a panel", { 3, 5, 150, 700 }, { { 0, 0, 160, 720 }, { 20, 100, 100, 300 } }, true },
};

// The alphas are 0, 1, 128, 179, 254 and 255: both ends, where a blend changes nothing or replaces
// everything, and their neighbours, where a shortcut meant for the ends would show.
const SDL_Color kColors[] = { { 255, 255, 255, 179 }, { 16, 16, 16, 1 }, { 91, 167, 244, 128 }, { 255, 65, 82, 254 },
    { 0, 0, 0, 255 }, { 200, 10, 90, 0 } };

} // namespace

TEST(DirectFill, RectanglesMatchSdlsOwnFill)
{
    for (const RectCase& c : kRects) {
        for (const SDL_Color& color : kColors) {
            for (SDL_BlendMode blend : { SDL_BLENDMODE_BLEND, SDL_BLENDMODE_NONE }) {
                SCOPED_TRACE(testing::Message()
                    << c.name << " colour " << int { color.r } << "," << int { color.g } << "," << int { color.b }
                    << "," << int { color.a } << " blend " << blend);
                // Fresh pictures for each combination, so that no case starts from the result of
                // another.
                Picture own(c.tall ? kTallWidth : kSize, c.tall ? kTallHeight : kSize);
                Picture sdl(c.tall ? kTallWidth : kSize, c.tall ? kTallHeight : kSize);
                {
                    // The third argument is the only difference between the queues: with the
                    // surface the queue can write the pixels itself, with null the filling is left
                    // to SDL.
                    DrawQueue ownQueue(own.renderer, true, own.surface);
                    DrawQueue sdlQueue(sdl.renderer, true, nullptr);
                    for (DrawQueue* q : { &ownQueue, &sdlQueue }) {
                        q->SetClip(c.clip);
                        q->Rects(c.rects, color, blend);
                        q->Flush();
                    }
                    // SDL batches render commands as well, so the surface is sure to hold the
                    // final pixels only after this.
                    SDL_RenderFlush(own.renderer);
                    SDL_RenderFlush(sdl.renderer);
                }
                EXPECT_EQ(FirstDifference(own, sdl), -1);
            }
        }
    }
}

namespace {

using Point = TranslucentTriangles::Point;

struct Triangle {
    // Each corner carries x, y and its own alpha, where 1 is opaque.
    Point a, b, c;
};

struct TriangleCase {
    const char* name;
    SDL_Rect clip;
    std::vector<Triangle> triangles;
};

// A trail: a strip of quads along a diagonal, fading towards its tail.
std::vector<Triangle> Strip(float x0, float y0, float x1, float y1, float halfWidth, int segments)
{
    std::vector<Triangle> out;
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // The normal of the line, scaled to half the width: from (5, 700) to (150, 20) with half width
    // 6 it is about (5.9, 1.3). The end points must differ, or this divides by zero.
    const float nx = -dy / length * halfWidth;
    const float ny = dx / length * halfWidth;
    auto at = [&](int i, float side) {
        // t runs from 0 to 1 along the strip and alpha with it from 0 to 0.9, so the tail is at
        // the first point.
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        return Point { x0 + dx * t + nx * side, y0 + dy * t + ny * side, 0.9f * t };
    };
    // Each segment is a quad cut along a diagonal, so 40 segments give 80 triangles. Neighbours
    // use the very same corner values, which tests that pixels on a shared edge go to one triangle
    // only.
    for (int i = 0; i < segments; ++i) {
        out.push_back({ at(i, -1), at(i, 1), at(i + 1, -1) });
        out.push_back({ at(i, 1), at(i + 1, -1), at(i + 1, 1) });
    }
    return out;
}

const SDL_Rect kTallClip { 0, 0, kTallWidth, kTallHeight };

// The degenerate triangles have no area: 40.0000001f is exactly 40 as a float. The second tiny one
// has an area but lies between 20.4 and 20.45, so it contains no pixel centre and draws nothing.
// Alphas outside 0 to 1 have to be clamped per pixel after interpolation, not at the corners, as
// that would change the slope.
const TriangleCase kTriangles[] = {
    { "large, across every band", kTallClip,
        { { { -10, -5, 0.2f }, { 170, 100, 0.6f }, { 40, 730, 0.9f } },
            { { 150, 0, 0.5f }, { 0, 700, 0.5f }, { 160, 720, 0.5f } } } },
    { "trail strips overlapping", kTallClip,
        [] {
            auto a = Strip(5, 700, 150, 20, 6, 40);
            auto b = Strip(150, 690, 10, 30, 9, 33);
            a.insert(a.end(), b.begin(), b.end());
            return a;
        }() },
    { "clipped", { 20, 37, 101, 555 },
        { { { -50, -50, 0.7f }, { 200, 10, 0.1f }, { 60, 800, 0.4f } },
            { { 30, 30, 0.3f }, { 140, 600, 0.8f }, { 25, 590, 0.6f } } } },
    { "degenerate", kTallClip,
        { { { 10, 10, 0.5f }, { 50, 50, 0.5f }, { 90, 90, 0.5f } },
            { { 10, 10, 0.5f }, { 10, 10, 0.5f }, { 80, 5, 0.5f } },
            { { 40, 0, 0.5f }, { 40, 600, 0.5f }, { 40.0000001f, 300, 0.5f } } } },
    { "tiny", kTallClip,
        { { { 10.2f, 10.2f, 0.9f }, { 10.8f, 10.3f, 0.9f }, { 10.5f, 10.9f, 0.9f } },
            { { 20.4f, 20.4f, 0.9f }, { 20.45f, 20.4f, 0.9f }, { 20.4f, 20.45f, 0.9f } },
            { { 30, 30, 0.5f }, { 31, 30, 0.5f }, { 30, 31, 0.5f } } } },
    { "alpha 0 and 255", kTallClip,
        { { { 0, 0, 0 }, { 160, 0, 0 }, { 0, 720, 0 } }, { { 160, 0, 1 }, { 160, 720, 1 }, { 0, 720, 1 } },
            { { 0, 100, 0 }, { 160, 150, 1 }, { 80, 600, 0 } } } },
    { "steep alpha, out of range at the ends", kTallClip,
        { { { 0, 0, -3 }, { 1.5f, 700, 4 }, { 160, 350, -2 } },
            { { 70, 10, 1 }, { 70.3f, 700, 0 }, { 90, 300, 1 } } } },
    { "far outside", kTallClip,
        { { { -40000, -40000, 0.5f }, { 40000, -100, 0.5f }, { 100, 40000, 0.5f } },
            { { -1e9f, 5, 0.5f }, { 1e9f, 6, 0.5f }, { 0, 7e8f, 0.5f } } } },
};

// The pixel whose centre is the first at or after v, as the filler rounds.
int CeilHalf(float v)
{
    // The bias keeps the value positive, where a cast to int rounds down, so the subtraction
    // rounds up: 10.5 gives 32768 - 32758 = 10 and 10.6 gives 32768 - 32757 = 11. The bias also
    // costs low bits of v, so the exact form of the expression matters for a pixel-for-pixel
    // match.
    constexpr float kBias = 32768.0f;
    const float shifted = kBias + 0.5f - v;
    // Coordinates too large for the bias take the slower way, clamped first so that the cast stays
    // within int.
    if (!(shifted > 0 && shifted < 2 * kBias))
        return static_cast<int>(std::ceil(std::clamp(v, -1e8f, 1e8f) - 0.5f));
    return static_cast<int>(kBias) - static_cast<int>(shifted);
}

// One triangle, pixel by pixel: each row's span between its edges, alpha interpolated at pixel
// centres in 16.16 of 0..255 and clamped, blended with weight s + s / 128 of 256.
void PlainFill(Picture& picture, const SDL_Rect& clip, std::uint32_t rgb, Triangle t)
{
    // Works on a sorted copy, p[0] topmost, so the caller's corner order does not matter. The clip
    // must lie inside the picture, as pixels are written without a further check.
    Point p[3] = { t.a, t.b, t.c };
    std::sort(p, p + 3, [](const Point& l, const Point& r) { return l.y < r.y; });
    // Twice the signed area. The sign is kept, because dividing by it makes the alpha slopes come
    // out right for either winding.
    const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    // Written as a negated comparison so that a NaN area is turned away too.
    if (!(std::fabs(area) > 1e-6f))
        return;
    // Change of alpha per pixel to the right, and below it per pixel down. With alpha 0 at (0, 0)
    // and (0, 10) and 1 at (10, 0), area is 100, gx is 10 / 100 = 0.1 and gy is 0.
    const float gx
        = ((p[1].alpha - p[0].alpha) * (p[2].y - p[0].y) - (p[2].alpha - p[0].alpha) * (p[1].y - p[0].y)) / area;
    const float gy
        = ((p[2].alpha - p[0].alpha) * (p[1].x - p[0].x) - (p[1].alpha - p[0].alpha) * (p[2].x - p[0].x)) / area;
    constexpr float kFixed = 255.0f * 65536.0f;
    // Goes through int to keep a negative slope, then to unsigned so that adding it in the loop
    // may wrap without undefined behaviour.
    const auto step = static_cast<std::uint32_t>(static_cast<int>(gx * kFixed));
    // The height cannot be zero here: with all three y equal the area would have been zero. The
    // two short edges can be flat, hence their checks.
    const float slopeLong = (p[2].x - p[0].x) / (p[2].y - p[0].y);
    const float slopeTop = p[1].y > p[0].y ? (p[1].x - p[0].x) / (p[1].y - p[0].y) : 0;
    const float slopeBottom = p[2].y > p[1].y ? (p[2].x - p[1].x) / (p[2].y - p[1].y) : 0;
    // Rows and columns are half open: a centre on the top or left edge is in, one on the bottom or
    // right edge is out. Triangles that share an edge therefore do not both draw its pixels.
    for (int y = std::max(clip.y, CeilHalf(p[0].y)); y < std::min(clip.y + clip.h, CeilHalf(p[2].y)); ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        const float xLong = p[0].x + (yc - p[0].y) * slopeLong;
        const float xShort = yc < p[1].y ? p[0].x + (yc - p[0].y) * slopeTop : p[1].x + (yc - p[1].y) * slopeBottom;
        const int xs = std::max(clip.x, CeilHalf(std::min(xLong, xShort)));
        const int xe = std::min(clip.x + clip.w, CeilHalf(std::max(xLong, xShort)));
        // Taken at the centre of the first pixel left after clipping, so a clipped row starts with
        // the alpha it would have had there anyway.
        const float alpha = p[0].alpha + gx * (static_cast<float>(xs) + 0.5f - p[0].x) + gy * (yc - p[0].y);
        auto fixed = static_cast<std::uint32_t>(static_cast<int>(alpha * kFixed));
        for (int x = xs; x < xe; ++x, fixed += step) {
            const int s = std::clamp(static_cast<std::int32_t>(fixed) >> 16, 0, 255);
            // Stretches 0..255 to 0..256, so that full alpha replaces the pixel completely: 255
            // becomes 256, 128 becomes 129 and 127 stays.
            const int w = s + (s >> 7);
            std::uint32_t& d = picture.At(x, y);
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                // The alpha byte is blended towards 255, so drawing makes the picture more opaque.
                // For a colour byte of 255 under source 0 with w = 129 the result is 255 * 127 >>
                // 8 = 126.
                const int source = shift == 24 ? 255 : static_cast<int>((rgb >> shift) & 0xFFu);
                const int dest = static_cast<int>((d >> shift) & 0xFFu);
                out |= static_cast<std::uint32_t>((dest * (256 - w) + source * w) >> 8) << shift;
            }
            d = out;
        }
    }
}

} // namespace

TEST(DirectFill, TranslucentTrianglesMatchAPlainFiller)
{
    for (const TriangleCase& c : kTriangles) {
        for (std::uint32_t rgb : { 0x5BA7F4u, 0xFFFFFFu, 0x000000u }) {
            SCOPED_TRACE(testing::Message() << c.name << " colour " << std::hex << rgb);
            Picture own(kTallWidth, kTallHeight);
            Picture plain(kTallWidth, kTallHeight);
            {
                DrawQueue queue(own.renderer, true, own.surface);
                queue.SetClip(c.clip);
                // The clip is set before the triangles are handed over. A null result would mean
                // that the queue does not fill translucent triangles itself, leaving nothing to
                // compare.
                TranslucentTriangles* raster = queue.Translucent(rgb);
                ASSERT_NE(raster, nullptr);
                for (const Triangle& t : c.triangles)
                    raster->FillTriangle(t.a, t.b, t.c);
                queue.Flush();
            }
            // Same order as above, since overlapping translucent triangles give another result
            // when swapped.
            for (const Triangle& t : c.triangles)
                PlainFill(plain, c.clip, rgb, t);
            EXPECT_EQ(FirstDifference(own, plain), -1);
        }
    }
}

namespace {

struct CopyCase {
    const char* name;
    SDL_Rect clip;
    std::vector<SDL_Point> corners; // top-left corners of the copies
};

// A copy at (10, 20) covers columns 10 to 46 and rows 20 to 42; the clipped case cuts all four
// sides of it, down to columns 15 to 44 and rows 25 to 33.
const CopyCase kCopies[] = {
    { "inside", { 0, 0, kSize, kSize }, { { 10, 20 } } },
    { "twice, overlapping", { 0, 0, kSize, kSize }, { { 10, 20 }, { 17, 24 } } },
    { "clipped", { 15, 25, 30, 9 }, { { 10, 20 } } },
    { "partly outside the picture", { 0, 0, kSize, kSize }, { { -20, -7 }, { 80, 90 } } },
    { "outside the clip", { 0, 0, 10, 10 }, { { 40, 40 } } },
};

const SDL_Color kTints[] = { { 247, 247, 247, 255 }, { 16, 16, 16, 255 }, { 255, 255, 255, 128 },
    { 255, 255, 255, 255 }, { 10, 200, 30, 0 }, { 91, 167, 244, 201 } };

// 37 is not a multiple of four, so a row taken four pixels at a time leaves one over.
constexpr int kLineWidth = 37;
constexpr int kLineHeight = 23;

// A text line's texture as the text cache makes it for a software renderer, with every alpha.
SDL_Texture* LineTexture(SDL_Renderer* renderer)
{
    SDL_Texture* texture
        = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kLineWidth, kLineHeight);
    std::vector<std::uint32_t> pixels(kLineWidth * kLineHeight);
    // 7 and 256 have no common factor, so each run of 256 pixels meets every alpha once, and the
    // 851 pixels hold more than three such runs. Every third pixel is white, the rest vary.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i]
            = (static_cast<std::uint32_t>(i * 7 % 256) << 24) | (i % 3 == 0 ? 0xFFFFFFu : i * 2654435761u & 0xFFFFFFu);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kLineWidth * 4);
    return texture;
}

} // namespace

TEST(DirectFill, TintedTextureCopiesMatchSdlsOwnBlit)
{
    for (const CopyCase& c : kCopies) {
        for (const SDL_Color& tint : kTints) {
            SCOPED_TRACE(testing::Message() << c.name << " tint " << int { tint.r } << "," << int { tint.g } << ","
                                            << int { tint.b } << "," << int { tint.a });
            Picture own;
            Picture sdl;
            for (Picture* p : { &own, &sdl }) {
                // An SDL texture belongs to the renderer that made it, so each picture needs its
                // own.
                SDL_Texture* texture = LineTexture(p->renderer);
                ASSERT_NE(texture, nullptr);
                {
                    DrawQueue queue(p->renderer, true, p == &own ? own.surface : nullptr);
                    queue.SetClip(c.clip);
                    for (const SDL_Point& at : c.corners) {
                        const auto x0 = static_cast<float>(at.x);
                        const auto y0 = static_cast<float>(at.y);
                        // The quad is exactly as large as the texture and starts on a whole pixel,
                        // so the copy is one to one with no scaling.
                        const float x1 = x0 + kLineWidth;
                        const float y1 = y0 + kLineHeight;
                        const SDL_Vertex v[4] = { { { x0, y0 }, tint, { 0, 0 } }, { { x1, y0 }, tint, { 1, 0 } },
                            { { x1, y1 }, tint, { 1, 1 } }, { { x0, y1 }, tint, { 0, 1 } } };
                        const int i[6] = { 0, 1, 2, 0, 2, 3 };
                        queue.Triangles(v, i, texture, SDL_BLENDMODE_BLEND);
                    }
                    // First the queue hands over what it kept, then SDL finishes its own batch,
                    // both while the texture still exists.
                    queue.Flush();
                }
                SDL_RenderFlush(p->renderer);
                SDL_DestroyTexture(texture);
            }
            EXPECT_EQ(FirstDifference(own, sdl), -1);
        }
    }
}
