#pragma once

#include "platform/render/sdl/BandWorkers.h"
#include "platform/render/sdl/DirectTarget.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

// Translucent one-colour triangles for SDL's software renderer, which blends each triangle
// through a temporary surface of its bounding box: long diagonal strips (ball trails) then cost
// far more than their area. Here a run of triangles of one colour is rasterized at pixel
// centres with interpolated alpha:
// - straight into the target surface when the canvas owns it (after SDL has drawn what is
//   queued), so the cost is the covered area whatever the draw order;
// - otherwise into a screen-sized coverage layer composited once per run over its dirty
//   rectangle: blending (c, a1) then (c, a2) equals blending (c, a1 + a2 (1 - a1)).
// Either way the picture is the one of drawing the triangles one by one. A run's triangles are
// kept until it ends and then drawn in bands of rows across a few threads, each band taking the
// triangles in order, so every pixel sees the same blends in the same order as on one thread.
class TranslucentTriangles {
public:
    struct Point {
        float x; // pixels, y down
        float y;
        float alpha; // 0..1
    };

    // `target`: the renderer's own surface (32-bit ARGB/XRGB), or null to use the layer.
    // `bands` outlives the rasterizer.
    TranslucentTriangles(SDL_Renderer* renderer, SDL_Surface* target, BandWorkers& bands);
    ~TranslucentTriangles();
    TranslucentTriangles(const TranslucentTriangles&) = delete;
    TranslucentTriangles& operator=(const TranslucentTriangles&) = delete;

    // Starts a run of colour `rgb` (0xRRGGBB) clipped to `clip`; false when it cannot draw.
    bool Begin(std::uint32_t rgb, const SDL_Rect& clip);
    void FillTriangle(Point a, Point b, Point c);
    // Ends the run: draws its triangles (and queues the layer's composite with SDL).
    void End();
    bool active() const { return _pixels != nullptr; }
    std::uint32_t rgb() const { return _rgb; }

private:
    // A triangle ready to draw: corners sorted by y, its rows in the clip, its edges and alpha plane.
    struct Triangle {
        Point p0;
        Point p1;
        float gx;
        float gy;
        float slopeLong;
        float slopeTop;
        float slopeBottom;
        int stepX; // alpha step per pixel, 16.16 of 0..255
        int yStart;
        int yEnd;
        int boxX0 = 0; // the layer's columns it may touch
        int boxX1 = 0;
    };

    bool BeginLayer();
    bool EnsureLayer();
    // False when the triangle covers no pixel centre in the clip.
    bool Prepare(Point p0, Point p1, Point p2, Triangle& t) const;
    template <bool Direct> void Rows(const Triangle& t, int yStart, int yEnd) const;
    // The rows of every pending triangle that fall in `band` of `bands`.
    void Band(int band, int bands) const;
    void DrawPending();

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
    // The run's triangles; the room is kept from run to run.
    std::vector<Triangle> _pending;
    long _pendingRows = 0;
    BandWorkers& _bands;
};
