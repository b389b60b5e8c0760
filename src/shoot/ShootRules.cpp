/*
 * Computes a volley's numbers from arguments and constants, holding no state. The groupings split
 * a logical ball count over fewer objects without losing a ball: count * power + extraCount equals
 * the ball count. The angle rules work in degrees from Angle360, so a vector goes through that
 * first.
 */
#include "shoot/ShootRules.h"

#include "store/Ball_Config.h"
#include "store/PowerMode_Config.h"
#include "store/SpeedMode_Config.h"

#include <algorithm>
#include <cmath>
#include <limits>

int ShootRules::ObjectCount(int ballCount)
{
    if (ballCount <= 0)
        return 0;
    // 64-bit so that a count near the int limit cannot overflow the merge formula.
    const std::int64_t n = ballCount;
    const std::int64_t over = std::max<std::int64_t>(n - kUnmergedBallCount, 0);
    // Up to kUnmergedBallCount the ratio is 0 and nothing merges. For 595 balls, over is 500, the
    // ratio 0.5 and merged 297, leaving 298 objects. The result levels off near 500 for large
    // counts.
    const float ratio = 1.0f - 500.0f / static_cast<float>(over + 500);
    std::int64_t merged = static_cast<std::int64_t>(std::trunc(ratio * static_cast<float>(n)));
    // Single precision may round the product up to n itself; keep at least one object.
    merged = std::clamp<std::int64_t>(merged, 0, n - 1);
    return static_cast<int>(n - merged);
}

ShootRules::Grouping ShootRules::NormalGrouping(int ballCount)
{
    const int count = ObjectCount(ballCount);
    if (count == 0)
        return {};
    const int merged = ballCount - count;
    // The merged balls are dealt out evenly on top of one per object. For 595 balls, 298 objects
    // get power 1 and the first 297 of them one more.
    return { count, merged / count + 1, merged % count };
}

ShootRules::Grouping ShootRules::PowerGrouping(int ballCount)
{
    if (ballCount <= 0)
        return {};
    if (ballCount < PowerMode_Config::PowerModeMinPowerBallCount)
        return { ballCount, 1, 0 };
    // The count is a divisor below, so the minimum for power mode must stay at 2 or more and the
    // fixed object count above 0. Halving 101 gives 50 objects of power 2 and one extra.
    const int count
        = ballCount > Ball_Config::BallMaximum ? PowerMode_Config::PowerModeMaxPowerBallCount : ballCount / 2;
    const int power = ballCount / count;
    return { count, power, ballCount - power * count };
}

ShootRules::Grouping ShootRules::VolleyGrouping(int ballCount, bool powerMode)
{
    return powerMode ? PowerGrouping(ballCount) : NormalGrouping(ballCount);
}

int ShootRules::LaunchGap(int ballSpeed)
{
    return ballSpeed == SpeedMode_Config::ActiveValue ? SpeedMode_Config::ActiveFrameGap
                                                      : SpeedMode_Config::InactiveFrameGap;
}

Vector2 ShootRules::LaunchVelocity(Vector3 direction, int ballSpeed)
{
    return direction.xy().normalized() * (kSpeedPerFrame * static_cast<float>(ballSpeed) * kTicksPerSecond);
}

float ShootRules::Angle360(Vector2 v)
{
    // atan2 gives -180 to 180, so straight down, -90, becomes 270.
    const float degrees = std::atan2(v.y, v.x) * 57.29578f;
    const float wrapped = std::fmod(degrees + 360.0f, 360.0f);
    return wrapped < 360.0f ? wrapped : 0.0f;
}

float ShootRules::ReleaseAngle(float angle360)
{
    if (0.0f <= angle360 && angle360 <= 180.0f)
        return angle360;
    return angle360 <= 270.0f ? 180.0f : 0.0f;
}

float ShootRules::GuideAimAngle(float angle360)
{
    if (0.0f <= angle360 && angle360 <= 180.0f)
        return std::clamp(angle360, 10.0f, 170.0f);
    return angle360 <= 270.0f ? 170.0f : 10.0f;
}

// Exactly 180 goes to 170 and exactly 0 to 10, so a level flight is tilted upwards.
float ShootRules::FlightAngle(float a)
{
    if (0.0f <= a && a < 10.0f)
        return 10.0f;
    if (170.0f < a && a <= 180.0f)
        return 170.0f;
    if (180.0f < a && a < 190.0f)
        return 190.0f;
    if (350.0f <= a && a < 360.0f)
        return 350.0f;
    return a;
}

// Follows the step's line to the bottom line. From (2, 0.5) with step (1, -1) and a bottom line at
// 0.2, x is 2.3.
Vector3 ShootRules::BottomCrossing(Vector3 position, Vector2 step)
{
    // The flight keeps every step at least 10 degrees off the horizontal, so step.y is never 0 here.
    const float x = step.y != 0.0f ? position.x + (step.x / step.y) * (kBottomLine - position.y) : position.x;
    return { x, kBottomLine, 0 };
}

float ShootRules::ClampLandingX(float x)
{
    const float limit = kStageWidth / 2 - kBallRadius;
    return std::clamp(x, -limit, limit);
}

int ShootRules::AddBalls(int count, std::int64_t added)
{
    const std::int64_t sum = static_cast<std::int64_t>(count) + added;
    return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}
