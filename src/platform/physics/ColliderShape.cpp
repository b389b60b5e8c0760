/*
 * Describes a circle or a turned box and answers how far a ball is from it and when a moving ball
 * first reaches it. The box test works in the box's own axes, where it is a plain rectangle, and
 * turns the results back. Separation handles overlap and touch at one position, while Sweep finds
 * entries from outside and then calls Separation at the hit for the normal and point. Rotations
 * are stored as (cosine, sine) pairs, so no angles are needed when shapes are moved.
 */
#include "platform/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Entry time of p + t d into the disc of radius r at the origin; a start inside never enters.
void DiscEntry(Vector2 m, Vector2 d, float r, float maxT, float& best)
{
    const float a = Vector2::Dot(d, d);
    if (a <= 0)
        return;
    const float b = Vector2::Dot(m, d);
    const float c = Vector2::Dot(m, m) - r * r;
    // With b at 0 or more the point moves away or sideways and cannot enter.
    if (c < 0 || b >= 0)
        return;
    const float disc = b * b - a * c;
    if (disc < 0)
        return;
    // The smaller root is the entry: from (-5, 0) with d (10, 0) and r 1, a is 100, b -50 and c
    // 24, so t is (50 - 10) / 100 = 0.4, at x = -1.
    const float t = (-b - std::sqrt(disc)) / a;
    if (t >= 0 && t <= maxT && t < best)
        best = t;
}

// Entry time of p + t d into the rectangle [-e, e]; a start inside never enters.
void RectEntry(Vector2 p, Vector2 d, Vector2 e, float maxT, float& best)
{
    // Intersects the time spans spent between each pair of sides; the point is inside only while
    // all spans overlap. From (-5, 0) with d (10, 0) and e (1, 1), x spans 0.4 to 0.6 and y sets
    // no limit, so it enters at 0.4.
    float enter = -kInfinity;
    float exit = kInfinity;
    const float ps[2] = { p.x, p.y };
    const float ds[2] = { d.x, d.y };
    const float es[2] = { e.x, e.y };
    for (int i = 0; i < 2; ++i) {
        // Without movement on this axis there is no crossing time and the division would fail; the
        // point is either between the sides throughout or never.
        if (ds[i] == 0) {
            if (std::fabs(ps[i]) > es[i])
                return;
            continue;
        }
        float t1 = (-es[i] - ps[i]) / ds[i];
        float t2 = (es[i] - ps[i]) / ds[i];
        if (t1 > t2)
            std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    // A negative entry means the start is inside or the rectangle lies behind. It also rejects a
    // zero d, which leaves enter at minus infinity.
    if (enter > exit || enter < 0 || enter > maxT || enter >= best)
        return;
    best = enter;
}
} // namespace

ColliderShape ColliderShape::Circle(Vector2 center, float radius)
{
    ColliderShape s;
    s._kind = Kind::Circle;
    s._center = center;
    s._radius = radius;
    return s;
}

ColliderShape ColliderShape::Box(Vector2 center, float angleRadians, Vector2 halfExtents)
{
    ColliderShape s;
    s._kind = Kind::Box;
    s._center = center;
    s._axis = { std::cos(angleRadians), std::sin(angleRadians) };
    s._halfExtents = halfExtents;
    return s;
}

float ColliderShape::angle() const { return std::atan2(_axis.y, _axis.x); }

// Only rotates, so callers subtract the centre from a point first but pass a direction as it is.
Vector2 ColliderShape::ToLocal(Vector2 world) const
{
    const Vector2 v = world;
    return { v.x * _axis.x + v.y * _axis.y, -v.x * _axis.y + v.y * _axis.x };
}

Vector2 ColliderShape::ToWorld(Vector2 local) const
{
    return { local.x * _axis.x - local.y * _axis.y, local.x * _axis.y + local.y * _axis.x };
}

// Moves and turns the shape but never scales it, so sizes must already include the object's scale.
ColliderShape ColliderShape::Transformed(Vector2 position, Vector2 rotation) const
{
    ColliderShape s = *this;
    s._center = { position.x + rotation.x * _center.x - rotation.y * _center.y,
        position.y + rotation.y * _center.x + rotation.x * _center.y };
    s._axis = { rotation.x * _axis.x - rotation.y * _axis.y, rotation.y * _axis.x + rotation.x * _axis.y };
    return s;
}

void ColliderShape::Bounds(Vector2& lo, Vector2& hi) const
{
    Vector2 extent { _radius, _radius };
    // Projects the half extents on the world axes: a box of half extents (1, 1) turned 45 degrees
    // reaches about 1.41 each way.
    if (_kind == Kind::Box)
        extent = { std::fabs(_axis.x) * _halfExtents.x + std::fabs(_axis.y) * _halfExtents.y,
            std::fabs(_axis.y) * _halfExtents.x + std::fabs(_axis.x) * _halfExtents.y };
    lo = _center - extent;
    hi = _center + extent;
}

// Returns the gap between the ball and the surface, negative when they overlap. The normal points
// from the shape towards the ball.
float ColliderShape::Separation(Vector2 p, float r, Vector2& normal, Vector2& closest) const
{
    if (_kind == Kind::Circle) {
        const Vector2 diff = p - _center;
        const float dist = diff.magnitude();
        // A ball centred exactly on the circle has no direction to leave by, so the normal is
        // zero.
        normal = dist > 0 ? diff / dist : Vector2 {};
        closest = _center + normal * _radius;
        return dist - _radius - r;
    }
    const Vector2 q = ToLocal(p - _center);
    const Vector2 h = _halfExtents;
    const Vector2 clamped { std::clamp(q.x, -h.x, h.x), std::clamp(q.y, -h.y, h.y) };
    const Vector2 diff = q - clamped;
    const float dist = diff.magnitude();
    if (dist > 0) {
        normal = ToWorld(diff / dist);
        closest = _center + ToWorld(clamped);
        return dist - r;
    }
    // Centre inside the box: leave by the nearest face.
    const float depthX = h.x - std::fabs(q.x);
    const float depthY = h.y - std::fabs(q.y);
    Vector2 localNormal;
    Vector2 onFace = q;
    float depth;
    // With half extents (2, 1) and q (1.5, 0) the depths are 0.5 and 1, so the normal is local +x
    // and the result is -0.5 - r. Equal depths choose x.
    if (depthX <= depthY) {
        localNormal = { q.x < 0 ? -1.0f : 1.0f, 0 };
        onFace.x = localNormal.x * h.x;
        depth = depthX;
    } else {
        localNormal = { 0, q.y < 0 ? -1.0f : 1.0f };
        onFace.y = localNormal.y * h.y;
        depth = depthY;
    }
    normal = ToWorld(localNormal);
    closest = _center + ToWorld(onFace);
    return -depth - r;
}

bool ColliderShape::Sweep(Vector2 p, Vector2 d, float r, float maxT, ShapeSweepHit& hit) const
{
    float best = kInfinity;
    if (_kind == Kind::Circle) {
        DiscEntry(p - _center, d, _radius + r, maxT, best);
    } else {
        // The rounded box is two rectangles and four corner discs; the first entry into the
        // union is the first entry into any of them.
        const Vector2 lp = ToLocal(p - _center);
        const Vector2 ld = ToLocal(d);
        const Vector2 h = _halfExtents;
        // Each rectangle is widened by r along one axis only; widening both at once would square
        // off the rounded corners and report hits too early.
        RectEntry(lp, ld, { h.x + r, h.y }, maxT, best);
        RectEntry(lp, ld, { h.x, h.y + r }, maxT, best);
        const Vector2 corners[4] = { { h.x, h.y }, { -h.x, h.y }, { -h.x, -h.y }, { h.x, -h.y } };
        for (const Vector2& c : corners)
            DiscEntry(lp - c, ld, r, maxT, best);
    }
    if (best == kInfinity)
        return false;
    hit.t = best;
    Separation(p + d * best, r, hit.normal, hit.point);
    // A normal is always needed to bounce off, so a zero one is replaced by the direction the ball
    // came from.
    if (hit.normal == Vector2 {})
        hit.normal = (-d).normalized();
    return true;
}

bool ColliderShape::NearlyEquals(const ColliderShape& o) const
{
    constexpr float eps = 1e-6f;
    // The tolerance grows with the value: 0.000001 near 0 and about 0.0001 at 100, in line with
    // float precision.
    auto near = [](float a, float b) { return std::fabs(a - b) <= eps * (1 + std::fabs(a)); };
    return _kind == o._kind && near(_center.x, o._center.x) && near(_center.y, o._center.y) && near(_axis.x, o._axis.x)
        && near(_axis.y, o._axis.y) && near(_halfExtents.x, o._halfExtents.x) && near(_halfExtents.y, o._halfExtents.y)
        && near(_radius, o._radius);
}
