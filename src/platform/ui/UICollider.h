#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

// The touch area of a UI object: a rectangle in its own UI units around its centre. A switched
// off collider takes no touches.
class UICollider : public Component {
public:
    explicit UICollider(GameObject& owner, Vector2 size = { 100, 100 })
        : Component(owner)
        , _size(size)
    {
    }

    Vector2 size() const { return _size; }
    void size(Vector2 value) { _size = value; }
    Vector2 center() const { return _center; }
    void center(Vector2 value) { _center = value; }

    bool Contains(Vector2 uiPoint) const;

private:
    Vector2 _size;
    Vector2 _center;
};
