#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>

// Rectangles of one colour filled into 32-bit ARGB pixels exactly as SDL's software renderer fills
// them, only faster: opaque ones stored, translucent ones blended with SDL's arithmetic (a channel
// becomes d (255 - a) / 255 + c a / 255 and the alpha da (255 - a) / 255 + a, each division
// rounded down; an empty rectangle is one pixel wide or high, as SDL draws it), four pixels at a
// time where the processor allows.
class SurfaceRects {
public:
    // `pixels`: rows top first, `pitch` in pixels; `clip` lies inside them. Only the rows of
    // `band` of `bands` (see BandWorkers).
    static void Fill(std::uint32_t* pixels, int pitch, const SDL_Rect& clip, std::span<const SDL_Rect> rects,
        SDL_Color color, bool blend, int band = 0, int bands = 1);
    // The pixels that Fill would change.
    static long Area(const SDL_Rect& clip, std::span<const SDL_Rect> rects);
    // One row of `count` pixels, blended.
    static void BlendRow(std::uint32_t* row, int count, SDL_Color color);
};
