#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Canvas.h"
#include "platform/render/Renderer.h"

#include <span>
#include <vector>

// A polyline through local points, `width` world units wide, solid or dashed. The dash pattern
// is measured in world units along the drawn line and can be scrolled by `dashOffset`.
class LineRenderer : public Renderer {
public:
    explicit LineRenderer(GameObject& owner, Material material = {}, float width = 0.1f);

    const std::vector<Vector2>& points() const { return _points; }
    void points(std::span<const Vector2> value) { _points.assign(value.begin(), value.end()); }
    void SetLine(Vector2 from, Vector2 to);
    float width() const { return _width; }
    void width(float value) { _width = value; }
    // Joins the last point back to the first.
    bool loop() const { return _loop; }
    void loop(bool value) { _loop = value; }

    // Dashes of `dashLength` then gaps of `gapLength`; a dash length of 0 draws a solid line.
    void SetDash(float dashLength, float gapLength);
    float dashLength() const { return _dashLength; }
    float gapLength() const { return _gapLength; }
    // Shift of the pattern in periods: the pattern value at distance s is s / period + offset,
    // so a decreasing offset moves the dashes away from the first point.
    float dashOffset() const { return _dashOffset; }
    void dashOffset(float value) { _dashOffset = value; }

    void Draw(Canvas& canvas) override;

private:
    void AddQuad(Vector2 from, Vector2 to, Vector2 halfNormal, Color color);

    std::vector<Vector2> _points;
    float _width;
    bool _loop = false;
    float _dashLength = 0;
    float _gapLength = 0;
    float _dashOffset = 0;
    // Reused every frame.
    std::vector<Vector2> _world;
    std::vector<CanvasVertex> _vertices;
    std::vector<int> _indices;
};
