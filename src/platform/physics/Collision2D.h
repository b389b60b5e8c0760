#pragma once

#include "platform/core/Vector.h"

class Collider2D;
class Rigidbody2D;

struct ContactPoint2D {
    Vector2 point; // world, on the surfaces where they met
    Vector2 normal; // unit, from the other collider towards this one
};

// One collision as the receiving side sees it. The fields follow the receiver's view: `collider`
// and `rigidbody` are what it hit, `otherCollider` and `otherRigidbody` its own. Rigid bodies
// are null for colliders without one. Velocities read through the rigid bodies are those the
// step left (after the bounce) and may be set from the callback.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    // This side's velocity minus the other's, as they met (before the bounce).
    Vector2 relativeVelocity;
    int contactCount = 0;
    ContactPoint2D contacts[2];

    const ContactPoint2D& GetContact(int index) const { return contacts[index < 0 ? 0 : (index > 1 ? 1 : index)]; }
};
