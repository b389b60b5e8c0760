/*
 * Checks the speed and power modes by firing volleys from resumed saves, then that a scripted new
 * game repeats exactly for the same seed. A harness lives for one case or one playthrough and is
 * destroyed before the next is built, since only one engine exists at a time.
 */
#include "GameHarness.h"
#include "ScenarioSaves.h"

#include "flow/Main.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"
#include "shoot/Ball.h"
#include "shoot/Shooter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace ScenarioSaves;

TEST(ModeScenario, BallIOfAVolleyLeavesAtFixedTickGapTimesIAtTheModesSpeed)
{
    struct Case {
        bool speedMode;
        int gap;
        float speed; // units per second
    };
    // Ball 5 is due at tick 15 (3 * 5) or 20 (4 * 5), which the 30 frames below have to reach.
    const Case cases[] = { { true, 3, 34.56f }, { false, 4, 17.28f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speedMode);
        GameHarness::Options options = Resuming(SavedGame(9, 6, 0, {}, {}));
        options.speedMode = c.speedMode;
        GameHarness game(options);
        ASSERT_TRUE(game.RunUntilAiming());
        game.Shoot(90);
        ASSERT_EQ(game.State(), "GameState_Moving");
        // The flight tasks take their first step in the next fixed tick.
        const long firstTick = Time::fixedTickCount() + 1;
        const float step = c.speed / 60;
        std::map<const Ball*, long> launchTick;
        for (int frame = 0; frame < 30; ++frame) {
            game.RunFrames(1);
            for (const Ball* ball : game.Balls()) {
                // A ball is measured once, when first seen active; after a bounce its height would
                // no longer count ticks.
                if (!ball->gameObject().activeSelf() || launchTick.count(ball))
                    continue;
                EXPECT_NEAR(ball->_rigidbody->velocity().magnitude(), c.speed, 1e-3f);
                EXPECT_NEAR(ball->_rigidbody->velocity().x, 0, 1e-3f);
                // Straight up from the line: the ticks flown so far follow from its height.
                const float ticksFlown = (ball->transform().position().y - kBallRadius) / step;
                // With firstTick 101, a speed mode ball 0.576 units up (34.56 / 60, one step)
                // after tick 104 gives 104 + 1 - 1 - 101 = 3, the slot of ball 1.
                launchTick[ball] = Time::fixedTickCount() + 1 - std::lround(ticksFlown) - firstTick;
            }
        }
        // Asserted before the lookups, because operator[] would insert 0 for a ball never seen and
        // ball 0 would pass.
        ASSERT_EQ(launchTick.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(launchTick[game.Balls()[static_cast<std::size_t>(i)]], c.gap * i) << "ball " << i;
    }
}

TEST(ModeScenario, PowerModeGroupsTheBallsIntoFewerStrongerOnes)
{
    struct Case {
        bool powerMode;
        int balls;
        std::vector<int> firstPowers; // of the fired objects, in order
        int fired;
    };
    // Power is shared evenly with the surplus in front: 5 in two objects is 3 + 2, and 101 in 100
    // is one 2 and ninety-nine 1s.
    const Case cases[] = {
        { true, 1, { 1 }, 1 },
        { true, 2, { 2 }, 1 },
        { true, 3, { 3 }, 1 },
        { true, 5, { 3, 2 }, 2 },
        { true, 1000, { 4, 4 }, 250 },
        { false, 96, { 1, 1 }, 96 },
        { false, 101, { 2, 1 }, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.powerMode ? "power " : "normal ") << c.balls);
        GameHarness::Options options = Resuming(SavedGame(9, c.balls, 0, {}, {}));
        options.powerMode = c.powerMode;
        GameHarness game(options);
        ASSERT_TRUE(game.RunUntilAiming());
        game.Shoot(90);
        const Shooter& shooter = game.shooter();
        // Spares are in _ball_List too, behind the fired ones, so the first `fired` entries are
        // the volley.
        const std::size_t fired = shooter._ball_List.size() - shooter._ball_Spare_List.size();
        EXPECT_EQ(static_cast<int>(fired), c.fired);
        int total = 0;
        for (std::size_t i = 0; i < fired; ++i)
            total += shooter._ball_List[i]->_power;
        EXPECT_EQ(total, c.balls);
        for (std::size_t i = 0; i < c.firstPowers.size(); ++i)
            EXPECT_EQ(shooter._ball_List[i]->_power, c.firstPowers[i]) << "object " << i;
    }
}

TEST(ModeScenario, PowerFourBallBreaksADurabilityOneBrickAndGoesOnWithPowerThree)
{
    // 1000 balls in power mode fly as 250 of power 4. Straight up under two bricks.
    GameHarness::Options options = Resuming(SavedGame(9, 1000, CellX(3), { { 3, 2, 1 }, { 3, 5, 4 } }, {}));
    options.powerMode = true;
    GameHarness game(options);
    ASSERT_TRUE(game.RunUntilAiming());
    game.Shoot(90);
    const Ball& first = *game.Balls().front();
    ASSERT_EQ(first._power, 4);

    // Breaking durability 1 costs the ball one power: 4 - 1 = 3.
    ASSERT_TRUE(game.RunUntil([&] { return game.Bricks().size() == 1; }, 120));
    EXPECT_EQ(first._power, 3);
    EXPECT_GT(first._rigidbody->velocity().y, 0) << "passes through";
    EXPECT_EQ(game.Bricks().front().hp, 4);

    // Stops at the first change, as the balls behind would lower it further: 4 - 3 = 1 is left,
    // and a ball that does not break its brick keeps its power.
    ASSERT_TRUE(game.RunUntil([&] { return game.Bricks().front().hp != 4; }, 120));
    EXPECT_EQ(game.Bricks().front().hp, 1);
    EXPECT_EQ(first._power, 3);
    EXPECT_LT(first._rigidbody->velocity().y, 0) << "bounces";
}

namespace {

// Hashes the frames after each shot until aiming returns, at most 900 a shot; the waits and the
// drag itself are not hashed. A missing play button gives an empty list, a turn that never becomes
// ready a shorter one.
std::vector<std::uint64_t> PlayScripted(std::uint64_t seed)
{
    GameHarness::Options options;
    options.seed = seed;
    GameHarness game(options);
    if (!game.Click("_button_Play"))
        return {};
    std::vector<std::uint64_t> hashes;
    const float angles[] = { 60, 120, 75, 100, 45, 135 };
    for (float angle : angles) {
        if (!game.RunUntil([&] { return game.Aiming(); }, 3000))
            break;
        game.Shoot(angle);
        for (int frame = 0; frame < 900 && !game.Aiming(); ++frame) {
            game.RunFrames(1);
            hashes.push_back(game.StateHash());
        }
    }
    hashes.push_back(game.StateHash());
    return hashes;
}

} // namespace

TEST(ModeScenario, SameSeedAndInputGiveTheSameGameFrameForFrame)
{
    const std::vector<std::uint64_t> first = PlayScripted(7);
    const std::vector<std::uint64_t> second = PlayScripted(7);
    ASSERT_GT(first.size(), 300u);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "frame " << i;
    // Another seed must change the hashes, or the equality above would prove little.
    EXPECT_NE(PlayScripted(8), first);
}
