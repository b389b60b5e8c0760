#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Rect.h"
#include "platform/render/TextAnchor.h"
#include "platform/scene/Transform.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

struct SDL_Renderer;
struct SDL_Surface;
class Texture;

// A corner of a triangle in the units of the current view.
struct CanvasVertex {
    Vector2 position;
    Color color;
    Vector2 uv; // 0..1 across a texture, (0, 0) at its top-left
};

// Maps units to pixels: an orthographic window of `halfHeight` units above and below `center`,
// shown in `viewport` (pixels, origin at the bottom-left of the target). Units are square.
struct CanvasView {
    RectInt viewport;
    Vector2 center;
    float halfHeight = 1;

    // One unit per pixel, origin at the bottom-left of a target of that size.
    static CanvasView Pixels(int width, int height);
};

// The drawing surface of a backend: batches what it is given and hands it to SDL's renderer in
// as few calls as it can. Cameras, renderers and the UI toolkit draw through it. Everything is
// drawn in order; translucent shapes blend over what was drawn before them.
class Canvas {
public:
    // `renderer` is not owned and must outlive the canvas. `target`: the surface a software
    // renderer draws into, when the caller owns it; translucent triangles are then blended
    // straight into it.
    explicit Canvas(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Draws into another renderer and target from now on (a window's picture after a resize),
    // between frames; what was uploaded to the old renderer is released while it still lives.
    void Retarget(SDL_Renderer* renderer, SDL_Surface* target = nullptr);

    // The target's size in pixels.
    int width() const;
    int height() const;
    // SDL's software renderer: translucent one-colour triangles are then drawn by the canvas's own
    // rasterizer (SDL's is slow for them).
    bool software() const;

    // Frame bracket: BeginFrame reads the target size; EndFrame hands everything to SDL and trims
    // the caches of text and textures.
    void BeginFrame();
    void EndFrame();

    // While on, what is drawn only goes into the frame's fingerprint and reaches no pixel; equal
    // fingerprints mean equal pictures. BeginFrame starts a new fingerprint.
    void SetFingerprintOnly(bool on);
    std::uint64_t fingerprint() const;

    // The whole target, whatever the view.
    void Clear(Color color);
    // Also resets the clip to the viewport.
    void SetView(const CanvasView& view);
    const CanvasView& view() const;
    float pixelsPerUnit() const;
    // Fills the viewport (greyed like everything else).
    void FillView(Color color);
    // Clips further drawing to a rectangle in units, inside the current clip; pops in reverse order.
    void PushClip(const Rect& rect);
    void PopClip();
    // Everything drawn from now on is blended towards grey (0 = full colour, 1 = grey).
    void SetDesaturation(float amount, float ratio = 1, float shift = 0);

    // Positions in view units. Textures are tinted by the vertex colours.
    void DrawTriangles(std::span<const CanvasVertex> vertices, std::span<const int> indices,
        const Texture* texture = nullptr, BlendMode blend = BlendMode::Alpha);
    // A triangle strip (untextured): vertices 0-1-2, 1-2-3, 2-3-4 ...
    void DrawStrip(std::span<const CanvasVertex> strip, BlendMode blend = BlendMode::Alpha);
    // A rectangle given in local units, placed by `placement` (local to view units); rounded
    // corners with `cornerRadius` local units.
    void FillRect(const Affine2D& placement, const Rect& local, Color color, float cornerRadius = 0,
        BlendMode blend = BlendMode::Alpha);
    void DrawTexture(const Affine2D& placement, const Rect& local, const Texture& texture, const Rect& uv, Color tint,
        BlendMode blend = BlendMode::Alpha);
    // A disc, or a ring when `innerRadius` > 0 (local units).
    void FillCircle(const Affine2D& placement, Vector2 center, float radius, float innerRadius, Color color,
        BlendMode blend = BlendMode::Alpha);
    // A convex polygon (local units), e.g. an arrow head.
    void FillConvex(
        const Affine2D& placement, std::span<const Vector2> points, Color color, BlendMode blend = BlendMode::Alpha);
    // UTF-8 text with em size `size` (local units); lines split at '\n'. The anchor point of the
    // block sits at the placement's origin.
    void DrawText(const Font& font, std::string_view text, float size, const Affine2D& placement, TextAnchor anchor,
        TextAlignment alignment, Color color);

    // Hands pending batches to SDL (done by EndFrame and whenever the clip changes).
    void Flush();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
