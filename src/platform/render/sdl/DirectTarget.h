#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

// The pixels of a software renderer's own 32-bit ARGB/XRGB surface, for the canvas's own fillers
// to draw into between SDL's draws.
class DirectTarget {
public:
    // `surface`: the renderer's target, or null; any other pixel format is not used.
    DirectTarget(SDL_Renderer* renderer, SDL_Surface* surface);
    ~DirectTarget();
    DirectTarget(const DirectTarget&) = delete;
    DirectTarget& operator=(const DirectTarget&) = delete;

    bool usable() const { return _surface != nullptr; }
    // The alpha byte is kept (ARGB rather than XRGB).
    bool hasAlpha() const { return _surface && _surface->format->Amask == 0xFF000000u; }
    // Lets SDL draw what it has queued (it lies under what comes next), then opens the pixels;
    // false when they cannot be opened.
    bool Open();
    void Close();

    // Valid between Open and Close: rows top first, `pitch` in pixels.
    std::uint32_t* pixels() const { return _pixels; }
    int pitch() const { return _pitch; }
    int width() const { return _surface ? _surface->w : 0; }
    int height() const { return _surface ? _surface->h : 0; }

private:
    SDL_Renderer* _renderer;
    SDL_Surface* _surface;
    bool _locked = false;
    std::uint32_t* _pixels = nullptr;
    int _pitch = 0;
};
