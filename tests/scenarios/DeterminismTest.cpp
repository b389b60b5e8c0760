#include "scenarios/GameHarness.h"
#include "scenarios/ScenarioSaves.h"

#include "flow/PositionHash.h"
#include "shoot/Shooter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

float AimFor(int shot) { return 20.0f + static_cast<float>((shot * 53) % 140); }

// Aims and fires shots `from` to `to` - 1, noting the position each one was fired from.
void PlayShots(GameHarness& game, int from, int to, std::vector<std::uint64_t>& positions)
{
    for (int shot = from; shot < to; ++shot) {
        ASSERT_TRUE(game.RunUntilAiming(3000)) << "shot " << shot;
        positions.push_back(PositionHash::Current());
        game.Shoot(AimFor(shot));
    }
}

GameHarness::Options Seeded(std::uint64_t seed)
{
    GameHarness::Options options;
    options.seed = seed;
    return options;
}

} // namespace

// A game left and resumed draws the rows the game played on would have drawn: the layout's
// stream is kept beside the saved game, also when the game was left in the middle of a volley.
TEST(Determinism, AResumedGameGoesOnWithTheRowsOfTheGamePlayedOn)
{
    constexpr int kShots = 14;
    std::vector<std::uint64_t> played;
    {
        GameHarness game(Seeded(7));
        ASSERT_TRUE(game.Click("_button_Play"));
        PlayShots(game, 0, kShots, played);
    }
    struct Case {
        int leftAfter;
        int volleyFrames; // frames of the last volley run before leaving: 0 leaves while aiming
    };
    for (const Case c : { Case { 6, 0 }, Case { 9, 20 } }) {
        SCOPED_TRACE("left after shot " + std::to_string(c.leftAfter));
        std::vector<std::uint64_t> resumed;
        GameHarness::Options again = Seeded(99); // another run seed: only the saved stream can match
        {
            GameHarness game(Seeded(7));
            ASSERT_TRUE(game.Click("_button_Play"));
            PlayShots(game, 0, c.leftAfter, resumed);
            if (c.volleyFrames == 0)
                ASSERT_TRUE(game.RunUntilAiming(3000));
            else
                game.RunFrames(c.volleyFrames);
            again.dataDir = game.HandOverDataDir();
        }
        GameHarness game(again);
        PlayShots(game, c.leftAfter, kShots, resumed);
        ASSERT_EQ(resumed.size(), played.size());
        for (std::size_t i = 0; i < played.size(); ++i)
            EXPECT_EQ(resumed[i], played[i]) << "shot " << i;
    }
}

// The empty-volley skip clears the balls still out on frame time; the turn it leaves is the
// one the volley flown to its end would have left.
TEST(Determinism, TheEmptyVolleySkipChangesNoOutcome)
{
    using namespace ScenarioSaves;
    std::vector<GameHarness::BrickState> bricks;
    for (int row = 3; row <= 6; ++row)
        for (int column : { 0, 1, 4, 5 })
            bricks.push_back({ column, row, 5000 });
    const std::vector<GameHarness::PickUpState> pickUps = { { 2, 4 }, { 3, 2 } };

    int skipped = 0;
    for (const float angle : { 90.0f, 89.0f, 92.0f, 75.0f, 105.0f, 60.0f, 120.0f, 30.0f, 150.0f }) {
        SCOPED_TRACE("angle " + std::to_string(angle));
        std::uint64_t outcome[2] = {};
        for (const bool autoSkip : { true, false }) {
            GameHarness game(Resuming(SavedGame(30, 40, 0, bricks, pickUps)));
            game.shooter()._autoSkip = autoSkip;
            ASSERT_TRUE(game.RunUntilAiming());
            game.Shoot(angle);
            bool empty = false;
            ASSERT_TRUE(game.RunUntil(
                [&] {
                    empty = empty || game.shooter()._returnedEmptyBall;
                    return game.Aiming();
                },
                6000));
            outcome[autoSkip ? 0 : 1] = PositionHash::Current();
            skipped += autoSkip && empty;
        }
        EXPECT_EQ(outcome[0], outcome[1]);
    }
    EXPECT_GE(skipped, 2) << "the table should hold empty volleys";
}
