#pragma once

#include "platform/render/Renderer.h"

// A filled disc, or a ring when `innerRadius` > 0, centred on the object (local units).
class CircleRenderer : public Renderer {
public:
    // Radius 0.5: a disc as wide as the object's scale.
    explicit CircleRenderer(GameObject& owner, Material material = {}, float radius = 0.5f, float innerRadius = 0);

    float radius() const { return _radius; }
    void radius(float value) { _radius = value; }
    float innerRadius() const { return _innerRadius; }
    void innerRadius(float value) { _innerRadius = value; }

    void Draw(Canvas& canvas) override;

private:
    float _radius;
    float _innerRadius;
};
