#pragma once

#include "platform/core/Vector.h"

class Collider2D;

// The result of a cast; false when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point; // on the hit collider's surface
    Vector2 normal; // unit, from the collider towards the cast shape
    float distance = 0; // how far the cast's origin travelled; 0 when it started overlapping
    Vector2 centroid; // the cast shape's centre at the hit

    explicit operator bool() const { return collider != nullptr; }
};
