#pragma once

#include "platform/core/Vector.h"

#include <cstdint>

// Where a moving circle first touches a shape.
struct ShapeSweepHit {
    float t = 0; // along the sweep, in units of its delta
    Vector2 normal; // unit, from the shape towards the circle's centre
    Vector2 point; // on the shape's surface
};

// A collider's exact geometry, either in its body's frame or in the world. The physics layer's
// own queries (circle casts, the ball solver) use this rather than Box2D's skinned shapes, so a
// cast and a flight see the same surfaces.
class ColliderShape {
public:
    enum class Kind : std::uint8_t { Circle, Box };

    static ColliderShape Circle(Vector2 center, float radius);
    static ColliderShape Box(Vector2 center, float angleRadians, Vector2 halfExtents);

    Kind kind() const { return _kind; }
    Vector2 center() const { return _center; }
    // The box's own x axis as (cos, sin).
    Vector2 axis() const { return _axis; }
    Vector2 halfExtents() const { return _halfExtents; }
    float radius() const { return _radius; }
    float angle() const;

    // This shape placed by a body pose (position, rotation as (cos, sin)).
    ColliderShape Transformed(Vector2 position, Vector2 rotation) const;
    void Bounds(Vector2& lo, Vector2& hi) const;

    // Gap between a circle (centre p, radius r) and the shape: negative while they overlap.
    // `normal` points from the shape towards p (for a centre inside a box: out of its nearest
    // face); it is zero only when p sits exactly on a circle's centre. `closest` is on the surface.
    float Separation(Vector2 p, float r, Vector2& normal, Vector2& closest) const;

    // First t in [0, maxT] at which the circle p + t d of radius r touches the shape, for a
    // circle that starts outside it. False when it never does.
    bool Sweep(Vector2 p, Vector2 d, float r, float maxT, ShapeSweepHit& hit) const;

    bool NearlyEquals(const ColliderShape& other) const;

private:
    Vector2 ToLocal(Vector2 world) const;
    Vector2 ToWorld(Vector2 local) const;

    Kind _kind = Kind::Circle;
    Vector2 _center;
    Vector2 _axis { 1, 0 };
    Vector2 _halfExtents;
    float _radius = 0;
};
