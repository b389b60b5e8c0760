/*
 * Reads CurveHolder's curves between two clamps, so t = 1.2 gives the same result as t = 1.
 */
#include "field/FieldEase.h"

#include "flow/CurveHolder.h"
#include "platform/core/Vector.h"

float FieldEase::Accelerated(float t)
{
    return Mathf::Clamp01(CurveHolder::_AcceleratedRising().Evaluate(Mathf::Clamp01(t)));
}

float FieldEase::Decelerated(float t)
{
    return Mathf::Clamp01(CurveHolder::_DeAcceleratedRising().Evaluate(Mathf::Clamp01(t)));
}
