#include "platform/render/TrailRenderer.h"

#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

TrailRenderer::TrailRenderer(GameObject& owner, Material material)
    : Renderer(owner, std::move(material))
{
    // A ball's trail holds a few dozen points; room for them now keeps hundreds of trails from
    // growing their buffers in the middle of a volley.
    _points.reserve(kReservedPoints);
    _path.reserve(kReservedPoints + 1);
    _strip.reserve(2 * (kReservedPoints + 1));
}

void TrailRenderer::time(float seconds)
{
    _time = seconds > 0 ? seconds : 0;
    if (_time == 0)
        Clear();
}

void TrailRenderer::Clear() { _points.clear(); }

void TrailRenderer::OnEnable()
{
    // A pooled object coming back must not draw a line from where it was last seen.
    Clear();
    Renderer::OnEnable();
}

void TrailRenderer::Advance(float deltaTime)
{
    _clock += deltaTime;
    if (_time <= 0) {
        _points.clear();
        return;
    }
    const auto firstAlive
        = std::find_if(_points.begin(), _points.end(), [this](const Point& p) { return _clock - p.birth <= _time; });
    _points.erase(_points.begin(), firstAlive);
    if (!_emitting)
        return;
    const Vector3 p = transform().position();
    const Vector2 here { p.x, p.y };
    if (_points.empty() || Vector2::Distance(here, _points.back().position) >= _minVertexDistance)
        _points.push_back({ here, _clock });
}

void TrailRenderer::MergeStraightRuns()
{
    // Far below a pixel at any zoom the game uses, and a hundredth of the trail's fade.
    const float offLine = 0.002f * std::max(std::max(_startWidth, _endWidth), 0.01f);
    const float offAge = 0.01f * _time;
    // Whether every point after `from` up to `last` lies on the chord from `from` to `to`.
    const auto onChord = [&](std::size_t from, std::size_t last, std::size_t to) {
        const Vector2 span = _path[to].position - _path[from].position;
        const float length2 = Vector2::Dot(span, span);
        if (!(length2 > 0))
            return false;
        for (std::size_t m = from + 1; m <= last; ++m) {
            const Vector2 rel = _path[m].position - _path[from].position;
            const float along = Vector2::Dot(rel, span) / length2;
            const float cross = rel.x * span.y - rel.y * span.x;
            if (!(along > 0 && along < 1) || cross * cross > offLine * offLine * length2
                || std::fabs(_path[m].age - Mathf::Lerp(_path[from].age, _path[to].age, along)) > offAge)
                return false;
        }
        return true;
    };
    // Compacted in place: writes land at or before the anchor, reads come after it.
    std::size_t kept = 0; // the last kept point's index in the compacted path
    std::size_t anchor = 0; // the same point's index before compaction
    for (std::size_t i = 1; i + 1 < _path.size(); ++i) {
        if (onChord(anchor, i, i + 1))
            continue;
        _path[++kept] = _path[i];
        anchor = i;
    }
    _path[++kept] = _path.back();
    _path.resize(kept + 1);
}

void TrailRenderer::Draw(Canvas& canvas)
{
    if (_time <= 0 || _points.empty())
        return;
    // From the object (while emitting) back to the oldest point, skipping points that sit on
    // the previous one: they give no direction.
    _path.clear();
    const Vector3 p = transform().position();
    if (_emitting)
        _path.push_back({ { p.x, p.y }, 0 });
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) {
        if (!_path.empty() && Vector2::Distance(it->position, _path.back().position) < 1e-4f)
            continue;
        _path.push_back({ it->position, static_cast<float>(_clock - it->birth) });
    }
    if (_path.size() < 2)
        return;
    MergeStraightRuns();
    const Color tint = material().color();
    _strip.clear();
    const std::size_t n = _path.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 back = i > 0 ? (_path[i].position - _path[i - 1].position).normalized() : Vector2 {};
        const Vector2 ahead = i + 1 < n ? (_path[i + 1].position - _path[i].position).normalized() : Vector2 {};
        Vector2 direction = (back + ahead).normalized();
        if (direction == Vector2 {})
            direction = ahead == Vector2 {} ? back : ahead;
        const float t = std::clamp(_path[i].age / _time, 0.0f, 1.0f);
        const Vector2 halfNormal = Vector2 { -direction.y, direction.x } * (Mathf::Lerp(_startWidth, _endWidth, t) / 2);
        const Color color = tint * Color::Lerp(_startColor, _endColor, t);
        _strip.push_back({ _path[i].position + halfNormal, color, {} });
        _strip.push_back({ _path[i].position - halfNormal, color, {} });
    }
    canvas.DrawStrip(_strip, material().blend());
}
