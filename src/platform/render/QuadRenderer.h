#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Rect.h"
#include "platform/render/Renderer.h"

// A rectangle of `size` local units around the pivot, optionally with rounded corners; shows the
// material's texture (tinted by its colour) when it has one, else the colour.
class QuadRenderer : public Renderer {
public:
    explicit QuadRenderer(GameObject& owner, Material material = {}, Vector2 size = { 1, 1 });

    Vector2 size() const { return _size; }
    void size(Vector2 value) { _size = value; }
    // Local units; clamped to half the shorter side.
    float cornerRadius() const { return _cornerRadius; }
    void cornerRadius(float value) { _cornerRadius = value; }
    // (0, 0) = lower-left corner at the object's origin, (0.5, 0.5) = centred.
    Vector2 pivot() const { return _pivot; }
    void pivot(Vector2 value) { _pivot = value; }
    // The part of the texture shown, 0..1 with (0, 0) at its top-left.
    const Rect& uvRect() const { return _uvRect; }
    void uvRect(const Rect& value) { _uvRect = value; }

    void Draw(Canvas& canvas) override;

private:
    Vector2 _size;
    float _cornerRadius = 0;
    Vector2 _pivot { 0.5f, 0.5f };
    Rect _uvRect { 0, 0, 1, 1 };
};
