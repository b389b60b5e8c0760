/*
 * Plays the game up to a limit, saves it, then starts a second game on the same files and checks
 * that it resumes with the same turn and ball count. Each test keeps the first game in an inner
 * scope, so that harness is gone before ExpectResumed opens its directory. Only the path outlives
 * the scope, taken with HandOverDataDir once Saved has confirmed that there is something to
 * resume.
 */
#include "scenarios/GameHarness.h"
#include "scenarios/ScenarioSaves.h"

#include "store/GameStatus.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ScenarioSaves;

namespace {

// The game started again on the files of an earlier one resumes at `turn` with `balls`.
void ExpectResumed(const std::filesystem::path& dataDir, int turn, int balls)
{
    GameHarness::Options again;
    again.dataDir = dataDir;
    GameHarness resumed(again);
    // A failed ASSERT leaves only this helper, not the calling test. The tests call it as their
    // last statement, so nothing runs on after a failure.
    ASSERT_TRUE(resumed.RunUntilAiming());
    EXPECT_EQ(resumed.Turn(), turn);
    EXPECT_EQ(resumed.BallCount(), balls);
}

} // namespace

// Play and loading share one set of limits: whatever the game saves at a limit, it resumes.
TEST(Limits, ASkipStartFromTheHighestBestIsSavedAndResumedAtTheMostBalls)
{
    std::filesystem::path dataDir;
    {
        GameHarness::Options options;
        // With the largest int as best score, adding even 1 to it would overflow. Turn and balls
        // must be capped, while the best score itself stays as it was.
        options.bestScore = std::numeric_limits<int>::max();
        GameHarness game(options);
        ASSERT_TRUE(game.Click("_button_PlaySkip"));
        ASSERT_TRUE(game.RunUntilAiming());
        EXPECT_EQ(game.Turn(), GameStatus::kMaxBallCount);
        EXPECT_EQ(game.BallCount(), GameStatus::kMaxBallCount);
        EXPECT_EQ(game.BestScore(), std::numeric_limits<int>::max());
        ASSERT_TRUE(game.Saved());
        dataDir = game.HandOverDataDir();
    }
    ExpectResumed(dataDir, GameStatus::kMaxBallCount, GameStatus::kMaxBallCount);
}

TEST(Limits, APickupAtTheMostBallsKeepsTheCountThatASaveMayHold)
{
    // A pickup straight above the launcher, nothing else: a shot up collects it.
    std::filesystem::path dataDir;
    {
        GameHarness game(Resuming(SavedGame(60, GameStatus::kMaxBallCount, CellX(2), {}, { { 2, 3 } })));
        ASSERT_TRUE(game.RunUntilAiming());
        ASSERT_EQ(game.BallCount(), GameStatus::kMaxBallCount);
        game.Shoot(90);
        // The shot starts at turn 60, so turn 61 together with aiming means that the shot has
        // ended and the next one can be taken.
        ASSERT_TRUE(game.RunUntil([&] { return game.Turn() == 61 && game.Aiming(); }, 60000));
        EXPECT_EQ(game.BallCount(), GameStatus::kMaxBallCount);
        ASSERT_TRUE(game.Saved());
        dataDir = game.HandOverDataDir();
    }
    ExpectResumed(dataDir, 61, GameStatus::kMaxBallCount);
}

TEST(Limits, ATurnAtTheLastTurnASaveMayHoldIsSavedAndResumed)
{
    std::filesystem::path dataDir;
    {
        GameHarness game(Resuming(SavedGame(GameStatus::kMaxTurn, 1, CellX(2), {}, {})));
        ASSERT_TRUE(game.RunUntilAiming());
        ASSERT_EQ(game.Turn(), GameStatus::kMaxTurn);
        game.Shoot(90);
        // The turn number cannot show the end of this shot, because it stays at kMaxTurn. The wait
        // therefore looks at the state alone.
        ASSERT_TRUE(game.RunUntil([&] { return game.State() != "GameState_Moving" && game.Aiming(); }, 60000));
        EXPECT_EQ(game.Turn(), GameStatus::kMaxTurn);
        // The save was built with empty lists, so bricks found here appeared during play. Their hp
        // must stay within the limit too.
        for (const auto& brick : game.Bricks())
            EXPECT_LE(brick.hp, GameStatus::kMaxTurn);
        ASSERT_TRUE(game.Saved());
        dataDir = game.HandOverDataDir();
    }
    ExpectResumed(dataDir, GameStatus::kMaxTurn, 1);
}
