// The canvas's own fillers against what they replace: rectangles against SDL's software renderer
// itself, pixel for pixel, over a background of every channel and alpha value.
#include "platform/render/sdl/DrawQueue.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 96;

// A software renderer drawing into its own ARGB picture, filled with a pattern that visits many
// values of every channel, alpha included.
struct Picture {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);

    Picture()
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                At(x, y)
                    = static_cast<std::uint32_t>(x * 2654435761u + y * 40503u) ^ static_cast<std::uint32_t>(y << 3);
    }
    ~Picture()
    {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    std::uint32_t& At(int x, int y)
    {
        return static_cast<std::uint32_t*>(surface->pixels)[static_cast<std::ptrdiff_t>(y) * (surface->pitch / 4) + x];
    }
};

// Where the two pictures differ first, or -1.
int FirstDifference(Picture& a, Picture& b)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (a.At(x, y) != b.At(x, y))
                return y * kSize + x;
    return -1;
}

struct RectCase {
    const char* name;
    SDL_Rect clip;
    std::vector<SDL_Rect> rects;
};

const RectCase kRects[] = {
    { "whole picture", { 0, 0, kSize, kSize }, { { 0, 0, kSize, kSize } } },
    { "spans of a disc", { 0, 0, kSize, kSize }, { { 40, 10, 7, 1 }, { 38, 11, 11, 1 }, { 37, 12, 13, 3 } } },
    { "clipped on every side", { 10, 12, 50, 41 }, { { -5, -7, 200, 300 }, { 55, 50, 30, 30 } } },
    { "partly outside the picture", { 0, 0, kSize, kSize }, { { -20, 80, 50, 40 }, { 90, -3, 20, 10 } } },
    { "one pixel, odd widths", { 0, 0, kSize, kSize }, { { 3, 3, 1, 1 }, { 5, 7, 3, 2 }, { 11, 9, 5, 1 } } },
    { "empty and negative", { 0, 0, kSize, kSize }, { { 10, 10, 0, 5 }, { 10, 10, 5, 0 }, { 20, 20, -4, 6 } } },
    { "outside the clip", { 0, 0, 20, 20 }, { { 30, 30, 10, 10 } } },
    { "overlapping", { 0, 0, kSize, kSize }, { { 10, 10, 40, 40 }, { 30, 30, 40, 40 } } },
};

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
                Picture own;
                Picture sdl;
                {
                    DrawQueue ownQueue(own.renderer, true, own.surface);
                    DrawQueue sdlQueue(sdl.renderer, true, nullptr);
                    for (DrawQueue* q : { &ownQueue, &sdlQueue }) {
                        q->SetClip(c.clip);
                        q->Rects(c.rects, color, blend);
                        q->Flush();
                    }
                    SDL_RenderFlush(own.renderer);
                    SDL_RenderFlush(sdl.renderer);
                }
                EXPECT_EQ(FirstDifference(own, sdl), -1);
            }
        }
    }
}
