/*
 * Turns a radius into a scaled circle for the base class, which rebuilds the fixture when the
 * radius changes.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>

CircleCollider2D::CircleCollider2D(GameObject& owner, float radius)
    : Collider2D(owner)
    , _radius(radius)
{
}

void CircleCollider2D::radius(float value)
{
    _radius = value;
    ShapeChanged();
}

ColliderShape CircleCollider2D::LocalShape(Vector2 center, float, Vector2 scale) const
{
    // A negative radius counts as 0; 0.5 at scale (2, 3) gives 1.5.
    return ColliderShape::Circle(center, std::max(_radius, 0.0f) * std::max(scale.x, scale.y));
}
