/*
 * Declares static angle, vector and screen-ratio helpers that keep no state, so no object is
 * needed.
 */
#pragma once

#include "platform/core/Vector.h"

class Calculator {
public:
    static Vector2 Vector2XYForce(float angle, float power);
    // Degrees counter-clockwise from +x, in (-180, 180].
    static float XYMeter2Angle(Vector2 v);
    // z plays no part; the angle is measured in the x-y plane.
    static float XYMeter2Angle(Vector3 v) { return XYMeter2Angle(v.xy()); }
    static Vector3 Vector2To3(Vector2 v) { return { v.x, v.y, 0 }; }
    static Vector2 Vector3To2(Vector3 v) { return { v.x, v.y }; }
    static float GetScreenWidthRatio();
    static float GetScreenHeightRatio();
};
