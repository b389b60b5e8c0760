#pragma once

#include "platform/render/sdl/BandWorkers.h"
#include "platform/render/sdl/DirectTarget.h"
#include "platform/render/sdl/TranslucentTriangles.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <span>
#include <vector>

// Collects consecutive draws of one kind and state (triangles of one texture and blend mode,
// rectangles of one colour, translucent triangles of one colour) and hands each run to SDL in
// one call, or draws it itself into the target it owns (rectangles, translucent triangles, tinted
// one-to-one copies of streaming textures). Order
// is kept: a draw of another kind or state first hands over what is pending.
class DrawQueue {
public:
    // `target`: the software renderer's own surface when the caller owns it, else null.
    DrawQueue(SDL_Renderer* renderer, bool software, SDL_Surface* target);

    // Pixel positions (y down); indices refer to `vertices`.
    void Triangles(
        std::span<const SDL_Vertex> vertices, std::span<const int> indices, SDL_Texture* texture, SDL_BlendMode blend);
    void Rects(std::span<const SDL_Rect> rects, SDL_Color color, SDL_BlendMode blend);
    void Rect(const SDL_Rect& rect, SDL_Color color, SDL_BlendMode blend) { Rects({ &rect, 1 }, color, blend); }
    // The software rasterizer, in a run of colour `rgb`; null when SDL should draw them instead
    // (an accelerated renderer).
    TranslucentTriangles* Translucent(std::uint32_t rgb);
    // Clip in pixels (y down) for everything after; hands over what is pending first.
    void SetClip(const SDL_Rect& clip);
    const SDL_Rect& clip() const { return _clip; }
    void Flush();

    // Threads that share a large fill, the caller's included.
    static constexpr int kMaxThreads = 4;

private:
    enum class Kind { None, Triangles, Rects, Translucent };

    // The pending rectangles drawn into the target itself; false when SDL should draw them.
    bool FillRectsInTarget();
    // The pending textured triangles copied into the target itself when they are quads that SDL
    // would blit one to one with a tint (text lines in their colour); false when SDL should draw them.
    bool CopyQuadsInTarget();

    SDL_Renderer* _renderer;
    bool _software;
    Kind _kind = Kind::None;
    SDL_Texture* _texture = nullptr;
    SDL_BlendMode _blend = SDL_BLENDMODE_NONE;
    SDL_Color _rectColor {};
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<SDL_Rect> _rects;
    SDL_Rect _clip {};
    SDL_Rect _fillClip {}; // the clip inside the target, for the fill's bands
    DirectTarget _target;
    BandWorkers _bands;
    TranslucentTriangles _translucent;
};
