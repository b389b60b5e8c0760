/*
 * Checks the shooting arithmetic on plain numbers, without an engine or a scene. Tables pair ball
 * counts with the expected grouping and input angles with the expected output, and shared helpers
 * compare them. The central rule for groupings is conservation: the powers of the fired objects
 * add up to the number of balls. The remaining cases probe the edges, such as empty and negative
 * counts, the largest int, angles on either side of a limit and directions without length.
 */
#include "shoot/ShootRules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Sums in 64 bits so that a wrong grouping near the largest int shows up as a wrong total instead
// of overflowing the sum. A count of 0 gives 0.
std::int64_t TotalPower(const ShootRules::Grouping& g)
{
    std::int64_t total = 0;
    for (int i = 0; i < g.count; ++i)
        total += g.PowerOf(i);
    return total;
}

// The columns satisfy balls = count * power + extraCount, and object 0 carries one more than the
// last object when extraCount is above zero. For 1000 balls outside power mode that is 356 * 2 +
// 288, with object 0 at 3.
struct GroupingCase {
    int balls;
    int count;
    int power; // of the last object
    int firstPower; // of object 0
    int extraCount;
};

// Objects built and fired outside power mode.
const GroupingCase kNormal[] = {
    { 1, 1, 1, 1, 0 },
    { 2, 2, 1, 1, 0 },
    { 3, 3, 1, 1, 0 },
    { 5, 5, 1, 1, 0 },
    { 95, 95, 1, 1, 0 },
    { 96, 96, 1, 1, 0 },
    { 101, 100, 1, 2, 1 },
    { 150, 136, 1, 2, 14 },
    { 200, 166, 1, 2, 34 },
    { 300, 213, 1, 2, 87 },
    { 500, 277, 1, 2, 223 },
    { 1000, 356, 2, 3, 288 },
};

// Objects fired in power mode.
const GroupingCase kPower[] = {
    { 1, 1, 1, 1, 0 },
    { 2, 1, 2, 2, 0 },
    { 3, 1, 3, 3, 0 },
    { 5, 2, 2, 3, 1 },
    { 95, 47, 2, 3, 1 },
    { 96, 48, 2, 2, 0 },
    { 101, 50, 2, 3, 1 },
    { 150, 75, 2, 2, 0 },
    { 200, 100, 2, 2, 0 },
    { 300, 150, 2, 2, 0 },
    { 500, 250, 2, 2, 0 },
    { 1000, 250, 4, 4, 0 },
};

// Needs at least one object, because it asks for the power of objects 0 and count - 1. Empty
// groupings have their own test.
void ExpectGrouping(const GroupingCase& c, const ShootRules::Grouping& g)
{
    SCOPED_TRACE(c.balls);
    EXPECT_EQ(g.count, c.count);
    EXPECT_EQ(g.extraCount, c.extraCount);
    EXPECT_EQ(g.PowerOf(0), c.firstPower);
    EXPECT_EQ(g.PowerOf(g.count - 1), c.power);
    // Every logical ball is carried by exactly one fired object.
    EXPECT_EQ(TotalPower(g), c.balls);
}

} // namespace

TEST(ShootRules, NormalGroupingMergesAboveNinetyFive)
{
    for (const auto& c : kNormal) {
        ExpectGrouping(c, ShootRules::VolleyGrouping(c.balls, false));
        // ObjectCount must agree with the normal grouping, as both describe the same set of
        // objects.
        EXPECT_EQ(ShootRules::ObjectCount(c.balls), c.count);
    }
}

TEST(ShootRules, PowerGroupingHalvesAndCapsAtTwoHundredFifty)
{
    for (const auto& c : kPower)
        ExpectGrouping(c, ShootRules::VolleyGrouping(c.balls, true));
    // Just above the cap's threshold the 250 objects share the remainder.
    const auto g = ShootRules::PowerGrouping(501);
    // 501 balls over 250 objects give 2 each and one left over, which goes to object 0.
    EXPECT_EQ(g.count, 250);
    EXPECT_EQ(g.PowerOf(0), 3);
    EXPECT_EQ(g.PowerOf(1), 2);
    EXPECT_EQ(TotalPower(g), 501);
}

TEST(ShootRules, NoBallsMeansNoObjectsAndNoDivision)
{
    // The lowest int is included because it has no positive counterpart, so negating it would
    // overflow.
    for (int balls : { 0, -1, std::numeric_limits<int>::min() }) {
        SCOPED_TRACE(balls);
        EXPECT_EQ(ShootRules::ObjectCount(balls), 0);
        for (bool power : { false, true }) {
            const auto g = ShootRules::VolleyGrouping(balls, power);
            EXPECT_EQ(g.count, 0);
            EXPECT_EQ(TotalPower(g), 0);
        }
    }
}

TEST(ShootRules, HugeCountsStayBoundedWithoutOverflow)
{
    // The two largest values cover an even and an odd count at the edge, where adding before
    // dividing would overflow.
    for (int balls : { 100000, 10000000, std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max() }) {
        SCOPED_TRACE(balls);
        const auto normal = ShootRules::NormalGrouping(balls);
        EXPECT_GT(normal.count, 0);
        // The merge keeps the bodies near 500 however large the count.
        EXPECT_LE(normal.count, 1000);
        EXPECT_EQ(TotalPower(normal), balls);
        const auto power = ShootRules::PowerGrouping(balls);
        EXPECT_EQ(power.count, 250);
        EXPECT_EQ(TotalPower(power), balls);
    }
}

TEST(ShootRules, LaunchGapAndSpeedFollowSpeedMode)
{
    // Speed mode doubles the speed but shortens the gap only from 4 to 3, so consecutive balls fly
    // 1.5 times as far apart.
    EXPECT_EQ(ShootRules::LaunchGap(1), 4);
    EXPECT_EQ(ShootRules::LaunchGap(2), 3);
    const Vector2 normal = ShootRules::LaunchVelocity({ 0, 1, 0 }, 1);
    const Vector2 fast = ShootRules::LaunchVelocity({ 0, 1, 0 }, 2);
    EXPECT_NEAR(normal.y, 17.28f, 1e-3f);
    EXPECT_NEAR(fast.y, 34.56f, 1e-3f);
    EXPECT_FLOAT_EQ(normal.x, 0.0f);
    // A direction too short to normalize launches nothing rather than dividing by zero.
    const Vector2 none = ShootRules::LaunchVelocity({ 0, 0, 0 }, 1);
    EXPECT_EQ(none, Vector2 {});
}

struct AngleCase {
    float in;
    float out;
};

// Angles up to 180 pass unchanged. Below the horizontal, 270 and less turn to 180 and anything
// beyond turns to 0.
TEST(ShootRules, ReleaseTurnsDownwardSwipesFlat)
{
    const AngleCase cases[]
        = { { 0, 0 }, { 5, 5 }, { 90, 90 }, { 180, 180 }, { 181, 180 }, { 270, 180 }, { 271, 0 }, { 359.9f, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(ShootRules::ReleaseAngle(c.in), c.out);
    }
}

// The downward half splits at 270 as in the release rule, but the ends are 10 and 170 instead of 0
// and 180.
TEST(ShootRules, GuideAimStaysTenDegreesOffTheLine)
{
    const AngleCase cases[] = { { 0, 10 }, { 5, 10 }, { 10, 10 }, { 45, 45 }, { 170, 170 }, { 175, 170 }, { 180, 170 },
        { 200, 170 }, { 270, 170 }, { 271, 10 }, { 300, 10 }, { 359, 10 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(ShootRules::GuideAimAngle(c.in), c.out);
    }
}

// The nearest 10 degrees on both sides of the horizontal are closed, and the ball keeps its
// vertical sense: 178 goes to 170, still rising, while 180.5 goes to 190, still falling. Exactly
// 180 counts as rising.
TEST(ShootRules, FlightKeepsAwayFromTheHorizontal)
{
    const AngleCase cases[] = { { 0, 10 }, { 5, 10 }, { 9.99f, 10 }, { 10, 10 }, { 90, 90 }, { 170, 170 },
        { 170.5f, 170 }, { 178, 170 }, { 180, 170 }, { 180.5f, 190 }, { 189, 190 }, { 190, 190 }, { 270, 270 },
        { 349, 349 }, { 350, 350 }, { 355, 350 }, { 359.9f, 350 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_FLOAT_EQ(ShootRules::FlightAngle(c.in), c.out);
    }
}

TEST(ShootRules, Angle360WrapsIntoOneTurn)
{
    EXPECT_FLOAT_EQ(ShootRules::Angle360({ 1, 0 }), 0.0f);
    EXPECT_NEAR(ShootRules::Angle360({ 0, -1 }), 270.0f, 1e-4f);
    EXPECT_NEAR(ShootRules::Angle360({ -1, 0 }), 180.0f, 1e-4f);
    EXPECT_NEAR(ShootRules::Angle360({ 1, -1e-9f }), 0.0f, 1e-3f);
    // The angle is a tiny negative number, and adding 360 to it rounds to exactly 360 in float.
    // The result has to come out below a full turn all the same.
    const float tiny = ShootRules::Angle360({ 1, -1e-9f });
    EXPECT_LT(tiny, 360.0f);
}

TEST(ShootRules, BottomCrossingFollowsTheStraightPath)
{
    // From (1, 1) stepping (1, -2) per tick the path meets y = r at x = 1 + (1 - r) / 2.
    const Vector3 hit = ShootRules::BottomCrossing({ 1, 1, 0 }, { 1, -2 });
    EXPECT_FLOAT_EQ(hit.y, ShootRules::kBottomLine);
    EXPECT_NEAR(hit.x, 1 + (1 - ShootRules::kBottomLine) / 2, 1e-5f);
}

TEST(ShootRules, LandingPointStaysInsideTheWalls)
{
    EXPECT_NEAR(ShootRules::ClampLandingX(8.9f), 8.64f, 1e-5f);
    EXPECT_NEAR(ShootRules::ClampLandingX(-9.0f), -8.64f, 1e-5f);
    EXPECT_FLOAT_EQ(ShootRules::ClampLandingX(3.0f), 3.0f);
}

TEST(ShootRules, BallCountSaturates)
{
    EXPECT_EQ(ShootRules::AddBalls(5, 3), 8);
    // The sum would pass the largest int by 4, so it stops there. The next line checks the lower
    // end, where -5 stops at 0.
    EXPECT_EQ(ShootRules::AddBalls(std::numeric_limits<int>::max() - 1, 5), std::numeric_limits<int>::max());
    EXPECT_EQ(ShootRules::AddBalls(0, -5), 0);
}
