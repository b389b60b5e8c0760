#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// A texture's pixels copied one to one into 32-bit ARGB pixels, tinted and blended exactly as
// SDL's software renderer blits a texture with a colour or alpha modulation in blend mode:
// the source's channels times the tint / 255, times its alpha / 255, plus the destination
// times (255 - alpha) / 255 (alpha likewise), each division rounded down. Text lines drawn in
// their colour take this path every frame.
class TintedCopies {
public:
    struct Pixels {
        std::uint32_t* data; // rows top first
        int pitch; // in pixels
    };
    struct Source {
        const std::uint32_t* data;
        int pitch; // in pixels
        int width;
        int height;
    };

    // SDL blends a white, opaque tint with other arithmetic: only a tint with a colour or an
    // alpha below 255 is drawn here.
    static bool Handles(SDL_Color tint) { return tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255; }
    // The whole source with its top-left corner at (x, y), inside `clip` only.
    static void Blend(Pixels target, const SDL_Rect& clip, Source source, int x, int y, SDL_Color tint);
};
