#pragma once

#include "flow/InGameController.h"
#include "platform/core/Vector.h"

#include <cstdint>

// The pure rules of a volley: how logical balls are grouped into ball objects, the launch
// timing and speed, and the angle limits of the release, the aim guide and the flight.
class ShootRules {
public:
    // `count` objects; each carries `power`, the first `extraCount` of them one more.
    struct Grouping {
        int count = 0;
        int power = 0;
        int extraCount = 0;

        int PowerOf(int index) const { return index < extraCount ? power + 1 : power; }
    };

    static constexpr float kBallRadius = InGameController::_BallRadius();
    static constexpr float kStageWidth = InGameController::_CurrentStageWidth();
    // Distance per fixed tick at speed 1: 0.4 ball diameters.
    static constexpr float kSpeedPerFrame = 0.8f * kBallRadius;
    static constexpr float kBottomLine = kBallRadius;
    // Velocities are per second with the fixed tick taken as 1/60 s.
    static constexpr float kTicksPerSecond = 60.0f;
    // Balls above which objects are merged.
    static constexpr int kUnmergedBallCount = 95;

    // Ball objects that stand for `ballCount` logical balls (0 for 0 or less).
    static int ObjectCount(int ballCount);
    // Objects built for a ball count, and their powers when fired outside power mode.
    static Grouping NormalGrouping(int ballCount);
    // Fired objects and powers in power mode.
    static Grouping PowerGrouping(int ballCount);
    static Grouping VolleyGrouping(int ballCount, bool powerMode);

    // Fixed ticks between two launches.
    static int LaunchGap(int ballSpeed);
    static Vector2 LaunchVelocity(Vector3 direction, int ballSpeed);

    // Degrees in [0, 360) of a vector; 0 for the zero vector.
    static float Angle360(Vector2 v);
    // The release's rule: angles outside 0..180 become 180 up to 270 and 0 above.
    static float ReleaseAngle(float angle360);
    // The aim guide's rule: 10..170, with downward drags flattened to the nearer side.
    static float GuideAimAngle(float angle360);
    // The flight's rule: at least 10 degrees away from the horizontal on either side.
    static float FlightAngle(float angle360);

    // Where a ball at `position` moving along `step` per tick meets the bottom line.
    static Vector3 BottomCrossing(Vector3 position, Vector2 step);
    // The landing point's x, kept a ball radius inside the walls.
    static float ClampLandingX(float x);
    // `count` + `added`, saturating instead of overflowing.
    static int AddBalls(int count, std::int64_t added);
};
