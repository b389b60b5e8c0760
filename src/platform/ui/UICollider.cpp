/*
 * Tests the point in the object's local space, so the rectangle follows the object's position and
 * scale; edges count as inside.
 */
#include "platform/ui/UICollider.h"

#include "platform/scene/GameObject.h"

bool UICollider::Contains(Vector2 uiPoint) const
{
    const Vector3 local = transform().InverseTransformPoint({ uiPoint.x, uiPoint.y, 0 });
    return std::fabs(local.x - _center.x) <= _size.x / 2 && std::fabs(local.y - _center.y) <= _size.y / 2;
}
