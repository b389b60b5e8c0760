#pragma once

#include "platform/scene/Component.h"

// An easing curve from (0, 0) to (1, 1); callers clamp what they read to [0, 1].
class Curve {
public:
    using Shape = float (*)(float);
    explicit Curve(Shape shape)
        : _shape(shape)
    {
    }
    float Evaluate(float t) const { return _shape(t); }

private:
    Shape _shape;
};

class CurveHolder : public Component {
public:
    explicit CurveHolder(GameObject& owner);
    ~CurveHolder() override;

    // Finds the scene's holder; the scene creates exactly one.
    static void Initialize();

    static const Curve& _AcceleratedRising();
    static const Curve& _DeAcceleratedRising();
    static const Curve& _LinearRising();
    static const Curve& _TangentRising();

    static CurveHolder* _instance;

private:
    Curve _acceleratedRising;
    Curve _deAcceleratedRising;
    Curve _linearRising;
    Curve _tangentRising;
};
