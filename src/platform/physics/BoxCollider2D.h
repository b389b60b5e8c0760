/*
 * A rectangular collider that supplies only its size and shape and leaves attachment, layers and
 * fixtures to Collider2D.
 */
#pragma once

#include "platform/physics/Collider2D.h"

class BoxCollider2D : public Collider2D {
public:
    explicit BoxCollider2D(GameObject& owner, Vector2 size = { 1, 1 });

    Vector2 size() const { return _size; }
    void size(Vector2 value);

protected:
    ColliderShape LocalShape(Vector2 center, float angleRadians, Vector2 scale) const override;

private:
    Vector2 _size;
};
