/*
 * Turns a rectangle's size into a scaled shape and has the base class rebuild the fixture when the
 * size changes.
 */
#include "platform/physics/BoxCollider2D.h"

#include <algorithm>

BoxCollider2D::BoxCollider2D(GameObject& owner, Vector2 size)
    : Collider2D(owner)
    , _size(size)
{
}

void BoxCollider2D::size(Vector2 value)
{
    _size = value;
    ShapeChanged();
}

ColliderShape BoxCollider2D::LocalShape(Vector2 center, float angleRadians, Vector2 scale) const
{
    // Negative sizes count as 0; size 2 at scale 3 gives half extent 3.
    return ColliderShape::Box(
        center, angleRadians, { std::max(_size.x, 0.0f) * scale.x * 0.5f, std::max(_size.y, 0.0f) * scale.y * 0.5f });
}
