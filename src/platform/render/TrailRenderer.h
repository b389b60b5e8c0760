#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Canvas.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

#include <vector>

// A fading trail behind a moving object: the object's world positions of the last `time` game
// seconds, from the object (age 0: `startWidth`, `startColor`) to the oldest point (`endWidth`,
// `endColor`); colours are times the material's colour. A time of 0 shows no trail.
class TrailRenderer : public Renderer {
public:
    explicit TrailRenderer(GameObject& owner, Material material = {});

    float time() const { return _time; }
    // 0 also forgets the points.
    void time(float seconds);
    float startWidth() const { return _startWidth; }
    void startWidth(float value) { _startWidth = value; }
    float endWidth() const { return _endWidth; }
    void endWidth(float value) { _endWidth = value; }
    Color startColor() const { return _startColor; }
    void startColor(Color value) { _startColor = value; }
    Color endColor() const { return _endColor; }
    void endColor(Color value) { _endColor = value; }
    // A new point is kept once the object has moved this far (world units) from the last one.
    float minVertexDistance() const { return _minVertexDistance; }
    void minVertexDistance(float value) { _minVertexDistance = value; }
    // While false no new points are kept; the old ones fade as usual.
    bool emitting() const { return _emitting; }
    void emitting(bool value) { _emitting = value; }

    // Forgets every point.
    void Clear();
    std::size_t pointCount() const { return _points.size(); }

    void Advance(float deltaTime) override;
    void Draw(Canvas& canvas) override;

protected:
    void OnEnable() override;

private:
    static constexpr std::size_t kReservedPoints = 48;
    // Drops path points that lie on the straight line between their neighbours with an age in
    // proportion: width and colour are linear in age, so the strip looks the same with far fewer
    // triangles (a ball flies straight between bounces).
    void MergeStraightRuns();
    struct Point {
        Vector2 position;
        double birth;
    };

    float _time = 1;
    float _startWidth = 1;
    float _endWidth = 0;
    Color _startColor = Color::White();
    Color _endColor = Color::White().WithAlpha(0);
    float _minVertexDistance = 0.1f;
    bool _emitting = true;
    double _clock = 0; // game seconds this trail has advanced
    std::vector<Point> _points; // oldest first
    struct PathPoint {
        Vector2 position;
        float age;
    };
    // Reused every frame.
    std::vector<PathPoint> _path;
    std::vector<CanvasVertex> _strip;
};
