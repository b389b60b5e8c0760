#include "field/Brick.h"
#include "field/BrickGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {
// The largest float below x, to probe a threshold from underneath.
float Below(float x) { return std::nextafter(x, -1.0f); }
} // namespace

TEST(BrickGenerator, BrickCountFollowsTurnThresholds)
{
    struct Case {
        int turn;
        float r;
        int bricks;
    };
    const Case cases[] = {
        // Turns 1-5: one or two, half and half.
        { 1, 0.0f, 1 },
        { 1, Below(0.5f), 1 },
        { 1, 0.5f, 2 },
        { 1, Below(1.0f), 2 },
        { 5, Below(0.5f), 1 },
        { 5, 0.5f, 2 },
        { 5, Below(1.0f), 2 },
        // Turn 6: three becomes possible, 1 in 15.
        { 6, 0.4666f, 1 },
        { 6, 0.4667f, 2 },
        { 6, 0.9333f, 2 },
        { 6, 0.9334f, 3 },
        { 6, Below(1.0f), 3 },
        // Turn 10: a third each of one to three.
        { 10, 0.3333f, 1 },
        { 10, 0.3334f, 2 },
        { 10, 0.6666f, 2 },
        { 10, 0.6667f, 3 },
        { 10, Below(1.0f), 3 },
        // Turn 20: 0 / 0.4 / 0.4 / 0.2.
        { 20, 0.0f, 2 },
        { 20, 0.3999f, 2 },
        { 20, 0.4001f, 3 },
        { 20, 0.7999f, 3 },
        { 20, 0.8001f, 4 },
        { 20, Below(1.0f), 4 },
        // Turn 50: 0 / 0.325 / 0.325 / 0.225 / 0.125.
        { 50, 0.0f, 2 },
        { 50, 0.3249f, 2 },
        { 50, 0.3251f, 3 },
        { 50, 0.6499f, 3 },
        { 50, 0.6501f, 4 },
        { 50, 0.8749f, 4 },
        { 50, 0.8751f, 5 },
        // Turns 100 and 300: a quarter each of two to five, never one.
        { 100, 0.0f, 2 },
        { 100, 0.2499f, 2 },
        { 100, 0.2501f, 3 },
        { 100, 0.4999f, 3 },
        { 100, 0.5001f, 4 },
        { 100, 0.7499f, 4 },
        { 100, 0.7501f, 5 },
        { 300, 0.0f, 2 },
        { 300, Below(0.25f), 2 },
        { 300, 0.25f, 3 },
        { 300, Below(0.5f), 3 },
        { 300, 0.5f, 4 },
        { 300, Below(0.75f), 4 },
        { 300, 0.75f, 5 },
        { 300, Below(1.0f), 5 },
        // Turn 1000 and beyond: 0 / 0 / 0.4 / 0.35 / 0.25.
        { 1000, 0.0f, 3 },
        { 1000, 0.3999f, 3 },
        { 1000, 0.4001f, 4 },
        { 1000, 0.7499f, 4 },
        { 1000, 0.7501f, 5 },
        { 1001, 0.0f, 3 },
        { 1001, Below(0.4f), 3 },
        { 1001, 0.4f, 4 },
        { 1001, Below(0.75f), 4 },
        { 1001, 0.75f, 5 },
        { INT_MAX, 0.0f, 3 },
        // A draw that rounds up to exactly 1 falls back to three.
        { 1, 1.0f, 3 },
        { 50, 1.0f, 3 },
        { 1001, 1.0f, 3 },
        // A turn below 1 counts as the first range.
        { 0, 0.6f, 2 },
        { INT_MIN, 0.1f, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " r " << c.r);
        EXPECT_EQ(BrickGenerator::CountFor(c.turn, c.r), c.bricks);
    }
}

TEST(BrickGenerator, RampsJoinWithoutJumpsAtRangeBoundaries)
{
    // Inside a ramp one turn moves at most a tenth of the draws to a neighbouring count; a
    // boundary between ranges must not move more.
    for (int boundary : { 5, 10, 20, 50, 100, 300, 1000 }) {
        SCOPED_TRACE(boundary);
        int moved = 0;
        constexpr int kSamples = 2000;
        for (int i = 0; i < kSamples; ++i) {
            const float r = (i + 0.5f) / kSamples;
            const int before = BrickGenerator::CountFor(boundary, r);
            const int after = BrickGenerator::CountFor(boundary + 1, r);
            EXPECT_LE(std::abs(before - after), 1) << "r " << r;
            moved += before != after;
        }
        EXPECT_LE(moved, kSamples / 10 + 2);
    }
}

TEST(Brick, HitLowersDurabilityAndPassesThroughWithPowerToSpare)
{
    struct Case {
        int hp, power;
        Brick::HitResult expected;
    };
    const Case cases[] = {
        { 5, 1, { 4, false, true, 1 } }, // survives and bounces
        { 1, 1, { 0, true, true, 1 } }, // breaks at exactly 0 and bounces
        { 1, 3, { -2, true, false, 2 } }, // breaks and goes on with power 2
        { 1, 4, { -3, true, false, 3 } }, // power mode: goes on with power 3
        { 4, 4, { 0, true, true, 4 } }, // breaks and bounces
        { 6, 4, { 2, false, true, 4 } }, // bounces, durability 2 left
        { 0, 4, { 0, false, false, 4 } }, // already broken this step: straight on, power unchanged
        { -3, 2, { -3, false, false, 2 } },
        { INT_MAX, INT_MAX, { 0, true, true, INT_MAX } },
        { 1, INT_MAX, { 1 - INT_MAX, true, false, INT_MAX - 1 } },
        { INT_MAX, 1, { INT_MAX - 1, false, true, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " power " << c.power);
        const Brick::HitResult r = Brick::ResolveHit(c.hp, c.power);
        EXPECT_EQ(r.hp, c.expected.hp);
        EXPECT_EQ(r.broken, c.expected.broken);
        EXPECT_EQ(r.bounce, c.expected.bounce);
        EXPECT_EQ(r.remainingPower, c.expected.remainingPower);
    }
}
