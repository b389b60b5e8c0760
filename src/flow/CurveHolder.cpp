/*
 * Gives out four easing curves through static getters backed by one holder from the scene.
 * Initialize stores that holder in _instance and its destructor clears it. The getters also work
 * before and after that, returning built-in curves of the same shapes.
 */
#include "flow/CurveHolder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

#include <cmath>

CurveHolder* CurveHolder::_instance = nullptr;

namespace {
// t = 0.5 gives 0.25 here and 0.75 from Decelerated.
float Accelerated(float t) { return t * t; }
float Decelerated(float t) { return 1 - (1 - t) * (1 - t); }
float Linear(float t) { return t; }
// tan(t * pi/4): a gentle rise that steepens towards 1.
float Tangent(float t) { return std::tan(t * 0.7853982f); }

// Matches by function address; a shape other than the first three gives tangent. The statics are
// built on the first call and last until the program ends, so callers may keep the reference.
const Curve& Fallback(Curve::Shape shape)
{
    static const Curve accelerated(Accelerated), decelerated(Decelerated), linear(Linear), tangent(Tangent);
    if (shape == Accelerated)
        return accelerated;
    if (shape == Decelerated)
        return decelerated;
    if (shape == Linear)
        return linear;
    return tangent;
}
} // namespace

CurveHolder::CurveHolder(GameObject& owner)
    : Component(owner)
    , _acceleratedRising(Accelerated)
    , _deAcceleratedRising(Decelerated)
    , _linearRising(Linear)
    , _tangentRising(Tangent)
{
}

CurveHolder::~CurveHolder()
{
    // Destroying a different holder must not clear the current one.
    if (_instance == this)
        _instance = nullptr;
}

void CurveHolder::Initialize()
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<CurveHolder>();
    if (!_instance)
        Log::Error("CurveHolder.Initialize() / no curve holder in the scene; built-in curves are used");
}

const Curve& CurveHolder::_AcceleratedRising()
{
    return _instance ? _instance->_acceleratedRising : Fallback(Accelerated);
}
const Curve& CurveHolder::_DeAcceleratedRising()
{
    return _instance ? _instance->_deAcceleratedRising : Fallback(Decelerated);
}
const Curve& CurveHolder::_LinearRising() { return _instance ? _instance->_linearRising : Fallback(Linear); }
const Curve& CurveHolder::_TangentRising() { return _instance ? _instance->_tangentRising : Fallback(Tangent); }
