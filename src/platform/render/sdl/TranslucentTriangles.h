#pragma once

#include "platform/render/sdl/DirectTarget.h"

#include <SDL2/SDL.h>

#include <cstdint>

// Translucent one-colour triangles for SDL's software renderer, which blends each triangle
// through a temporary surface of its bounding box: long diagonal strips (ball trails) then cost
// far more than their area. Here a run of triangles of one colour is rasterized at pixel
// centres with interpolated alpha:
// - straight into the target surface when the canvas owns it (after SDL has drawn what is
//   queued), so the cost is the covered area whatever the draw order;
// - otherwise into a screen-sized coverage layer composited once per run over its dirty
//   rectangle: blending (c, a1) then (c, a2) equals blending (c, a1 + a2 (1 - a1)).
// Either way the picture is the one of drawing the triangles one by one.
class TranslucentTriangles {
public:
    struct Point {
        float x; // pixels, y down
        float y;
        float alpha; // 0..1
    };

    // `target`: the renderer's own surface (32-bit ARGB/XRGB), or null to use the layer.
    TranslucentTriangles(SDL_Renderer* renderer, SDL_Surface* target);
    ~TranslucentTriangles();
    TranslucentTriangles(const TranslucentTriangles&) = delete;
    TranslucentTriangles& operator=(const TranslucentTriangles&) = delete;

    // Starts a run of colour `rgb` (0xRRGGBB) clipped to `clip`; false when it cannot draw.
    bool Begin(std::uint32_t rgb, const SDL_Rect& clip);
    void FillTriangle(Point a, Point b, Point c);
    // Ends the run (queues the layer's composite with SDL).
    void End();
    bool active() const { return _pixels != nullptr; }
    std::uint32_t rgb() const { return _rgb; }

private:
    bool BeginLayer();
    bool EnsureLayer();
    template <class Blend> void Rasterize(Point p0, Point p1, Point p2, Blend blend);

    SDL_Renderer* _renderer;
    DirectTarget _target;
    bool _direct;
    SDL_Texture* _layer = nullptr;
    int _width = 0;
    int _height = 0;
    std::uint32_t* _pixels = nullptr;
    int _pitch = 0; // in pixels
    std::uint32_t _rgb = 0;
    SDL_Rect _clip {};
    int _dirtyX0 = 0, _dirtyY0 = 0, _dirtyX1 = 0, _dirtyY1 = 0;
    // What the layer's last composite read; cleared when the next run starts (drawn by then).
    SDL_Rect _toClear {};
};
