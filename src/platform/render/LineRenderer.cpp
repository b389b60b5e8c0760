/*
 * Builds a polyline as coloured quads and hands them to the canvas in one triangle batch. Draw
 * takes the points to world space and calls AddQuad for each solid segment or visible piece of a
 * dash. Width and dash lengths are applied after the transform, so the object's scale does not
 * change them.
 */
#include "platform/render/LineRenderer.h"

#include "platform/scene/Transform.h"

#include <cmath>

namespace {
// Bounds the work of a very long line with very short dashes.
constexpr int kMaxDashes = 20000;
} // namespace

LineRenderer::LineRenderer(GameObject& owner, Material material, float width)
    : Renderer(owner, std::move(material))
    , _width(width)
{
}

void LineRenderer::SetLine(Vector2 from, Vector2 to)
{
    _points.resize(2);
    _points[0] = from;
    _points[1] = to;
}

void LineRenderer::SetDash(float dashLength, float gapLength)
{
    _dashLength = dashLength > 0 ? dashLength : 0;
    _gapLength = gapLength > 0 ? gapLength : 0;
}

// The corners run along one side and back along the other, and the two triangles share the
// diagonal from the first to the third. Taking base before the vertices are added makes the
// indices point at this quad.
void LineRenderer::AddQuad(Vector2 from, Vector2 to, Vector2 halfNormal, Color color)
{
    const int base = static_cast<int>(_vertices.size());
    _vertices.push_back({ from + halfNormal, color, {} });
    _vertices.push_back({ to + halfNormal, color, {} });
    _vertices.push_back({ to - halfNormal, color, {} });
    _vertices.push_back({ from - halfNormal, color, {} });
    _indices.insert(_indices.end(), { base, base + 1, base + 2, base, base + 2, base + 3 });
}

void LineRenderer::Draw(Canvas& canvas)
{
    if (_points.size() < 2 || _width <= 0)
        return;
    const Affine2D world = transform().WorldMatrix();
    _world.clear();
    for (Vector2 p : _points) {
        const Vector3 w = world.Apply(p);
        _world.emplace_back(w.x, w.y);
    }
    // Repeating the first point lets the segment loop treat the closing side like the others.
    if (_loop)
        _world.push_back(_world.front());
    _vertices.clear();
    _indices.clear();
    const Material& m = material();
    const Color color = m.color();
    const float period = _dashLength + _gapLength;
    const bool dashed = _dashLength > 0 && _gapLength > 0 && period > 1e-5f;
    float travelled = 0;
    int dashes = 0;
    for (std::size_t i = 0; i + 1 < _world.size(); ++i) {
        const Vector2 a = _world[i];
        const Vector2 b = _world[i + 1];
        const float length = Vector2::Distance(a, b);
        // A segment without length has no direction, and dividing by its length would spoil the
        // vertices.
        if (length < 1e-6f)
            continue;
        const Vector2 direction = (b - a) / length;
        const Vector2 halfNormal = Vector2 { -direction.y, direction.x } * (_width / 2);
        if (!dashed) {
            AddQuad(a, b, halfNormal, color);
        } else {
            const float end = travelled + length;
            // k numbers dashes along the whole line, so the pattern continues round corners. With
            // dash 2, gap 1, offset 0 and 4 units travelled, k starts at 1: that dash spans 3 to 5
            // and is clipped to begin at 4.
            for (float k = std::floor(travelled / period + _dashOffset); dashes < kMaxDashes; k += 1) {
                const float dashStart = (k - _dashOffset) * period;
                if (dashStart >= end)
                    break;
                const float from = std::max(dashStart, travelled);
                const float to = std::min(dashStart + _dashLength, end);
                if (to > from) {
                    AddQuad(a + direction * (from - travelled), a + direction * (to - travelled), halfNormal, color);
                    ++dashes;
                }
            }
        }
        travelled += length;
    }
    canvas.DrawTriangles(_vertices, _indices, nullptr, m.blend());
}
