#pragma once

#include "platform/physics/Collider2D.h"

class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(GameObject& owner, float radius = 0.5f);

    float radius() const { return _radius; }
    void radius(float value);

protected:
    // Scaled by the larger of the object's x and y scale.
    ColliderShape LocalShape(Vector2 center, float angleRadians, Vector2 scale) const override;

private:
    float _radius;
};
