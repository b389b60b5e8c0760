/*
 * Plays turns of the game through GameHarness and checks what a player would find afterwards:
 * turn, score, ball count, bricks, pickups and stored preferences. A game starts either from a
 * menu button or from a save built by SavedGame and handed over through Resuming. Tests that shoot
 * wait for aiming first, fire with Shoot or Drag, let PlayVolley run the balls out, and mostly
 * wait for aiming again before they read the new turn. Some results come from statics such as
 * InGameController and PreferenceStore, not from the harness object.
 */
#include "GameHarness.h"
#include "ScenarioSaves.h"

#include "flow/InGameController.h"
#include "flow/Main.h"
#include "platform/core/Time.h"
#include "platform/scene/Transform.h"
#include "platform/storage/PreferenceStore.h"
#include "shoot/Ball.h"
#include "store/PlayerPrefs_Config.h"

#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using BrickState = GameHarness::BrickState;
using PickUpState = GameHarness::PickUpState;

using namespace ScenarioSaves;

// The frames until the volley fired by the last release is over and the next turn can be aimed.
int PlayVolley(GameHarness& game, int maxFrames = 6000)
{
    // The wait ends as soon as the state is no longer GameState_Moving, so a game over ends it
    // just as a new turn does. If nothing was fired, the state already differs and the wait passes
    // trivially, which is why some tests assert GameState_Moving before calling this. The check is
    // an EXPECT because gtest's ASSERT macros return without a value and do not compile in a
    // function returning int.
    const long start = game.frames();
    EXPECT_TRUE(game.RunUntil([&] { return game.State() != "GameState_Moving"; }, maxFrames));
    return static_cast<int>(game.frames() - start);
}

} // namespace

TEST(TurnScenario, FreshGameOpensWithOneOrTwoBricksOfDurabilityOneAndOnePickUp)
{
    // Collects the row sizes seen over the eight seeds. The comparison after the loop needs both 1
    // and 2 to turn up, so a change in how random numbers are drawn can fail it even when each
    // single game is valid.
    std::set<std::size_t> brickCounts;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        GameHarness::Options options;
        options.seed = seed;
        GameHarness game(options);
        EXPECT_EQ(game.State(), "GameState_Ready");
        EXPECT_FALSE(game.Saved());

        ASSERT_TRUE(game.Click("_button_Play"));
        ASSERT_TRUE(game.RunUntilAiming());
        EXPECT_EQ(game.State(), "GameState_Wait");
        EXPECT_EQ(game.Turn(), 1);
        EXPECT_EQ(game.Score(), 1);
        EXPECT_EQ(game.BallCount(), 1);
        EXPECT_FLOAT_EQ(game.Launch().x, 0);
        EXPECT_NEAR(game.Launch().y, 0.36f, 1e-6f);

        const auto bricks = game.Bricks();
        brickCounts.insert(bricks.size());
        ASSERT_GE(bricks.size(), 1u);
        ASSERT_LE(bricks.size(), 2u);
        std::set<int> brickColumns;
        for (const BrickState& b : bricks) {
            EXPECT_EQ(b.row, 7);
            EXPECT_EQ(b.hp, 1);
            brickColumns.insert(b.column);
        }
        const auto pickUps = game.PickUps();
        ASSERT_EQ(pickUps.size(), 1u);
        EXPECT_EQ(pickUps[0].row, 7);
        // Bricks and pickup all stand in row 7 here, so comparing columns is enough to show that
        // no cell holds both.
        EXPECT_FALSE(brickColumns.count(pickUps[0].column));
        // The first turn's end is saved.
        EXPECT_TRUE(game.Saved());
    }
    EXPECT_EQ(brickCounts, (std::set<std::size_t> { 1, 2 }));
}

TEST(TurnScenario, ShotEndsWithEveryBallBackTheFieldOneRowLowerAndScoreTwo)
{
    GameHarness game;
    ASSERT_TRUE(game.Click("_button_Play"));
    ASSERT_TRUE(game.RunUntilAiming());
    const auto bricksBefore = game.Bricks();

    game.Shoot(63);
    ASSERT_EQ(game.State(), "GameState_Moving");
    ASSERT_TRUE(InGameController::_ShootStarted());

    // The first ball back fixes the landing point.
    float firstLandingX = 0;
    // A fresh game has one ball, so the volley may already be over at this point; PlayVolley then
    // has nothing left to wait for. The landing x is kept now and compared later, to show that the
    // next launch uses exactly this value.
    ASSERT_TRUE(game.RunUntil([&] { return game.BallsBack() > 0; }, 3000));
    firstLandingX = game.NextLaunch().x;
    // A ball's centre stays one radius inside the side walls, so the limit is 9 - 0.36 = 8.64. The
    // 9 follows from the cells: they are 3 wide, and column 5 is centred on 7.5, so its right edge
    // is at 9.
    EXPECT_GE(firstLandingX, -9 + kBallRadius);
    EXPECT_LE(firstLandingX, 9 - kBallRadius);

    PlayVolley(game);
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_EQ(game.Turn(), 2);
    EXPECT_EQ(game.Score(), 2);
    EXPECT_EQ(game.BallsFlying(), 0);
    EXPECT_FLOAT_EQ(game.Launch().x, firstLandingX);
    EXPECT_NEAR(game.Launch().y, kBallRadius, 1e-6f);
    EXPECT_FALSE(InGameController::_ShootStarted());
    // Every ball object waits at the launch point again.
    EXPECT_EQ(static_cast<std::size_t>(game.BallsWaiting()), game.Balls().size());
    for (const Ball* ball : game.Balls())
        EXPECT_EQ(ball->transform().position().x, firstLandingX);

    // Bricks that survived moved down one row, the new row stands in row 7.
    for (const BrickState& b : game.Bricks())
        EXPECT_TRUE(b.row == 7 || b.row == 6) << b.column << "," << b.row;
    int survivors = 0;
    for (const BrickState& b : game.Bricks())
        if (b.row == 6)
            ++survivors;
    EXPECT_LE(survivors, static_cast<int>(bricksBefore.size()));
    for (const BrickState& b : game.Bricks()) {
        if (b.row == 7) {
            // New bricks take the turn number as their durability: 1 in the first turn, 2 in this
            // one.
            EXPECT_EQ(b.hp, 2);
        }
    }
}

TEST(TurnScenario, CollectedPickUpAddsABallForTheNextTurn)
{
    GameHarness game;
    ASSERT_TRUE(game.Click("_button_Play"));
    ASSERT_TRUE(game.RunUntilAiming());
    // Aims at the centre of the pickup's cell: for column 4 in row 7 that is x = -7.5 + 3 * 4 =
    // 4.5 and y = 1 + 2 * 7 = 15. The rows below are empty in the first turn, so nothing deflects
    // the ball earlier.
    const PickUpState pickUp = game.PickUps().at(0);
    const Vector3 target { CellX(pickUp.column), CellY(pickUp.row), 0 };
    game.Drag(game.Launch(), target);
    ASSERT_EQ(game.State(), "GameState_Moving");
    PlayVolley(game);
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_EQ(game.BallCount(), 2);
    EXPECT_EQ(game.Balls().size(), 2u);
    // The new row brought its own pickup; the collected one is gone.
    for (const PickUpState& p : game.PickUps())
        EXPECT_EQ(p.row, 7);
}

TEST(TurnScenario, PickUpLeftInTheLowestRowsIsCollectedAtTheVolleysEnd)
{
    // The ball flies in column 5 at x = 7.5 while the pickup lies in column 0 at x = -7.5, so a
    // ball count of 2 can only come from the collection at the end. The brick in row 6 takes one
    // hit, from 40 to 39, which proves that the shot went where it was meant to.
    for (int row : { 1, 0 }) {
        SCOPED_TRACE(row);
        // Straight up into a brick and straight back down: the ball never goes near the pickup.
        GameHarness game(Resuming(SavedGame(12, 1, CellX(5), { { 5, 6, 40 } }, { { 0, row } })));
        ASSERT_TRUE(game.RunUntilAiming());
        EXPECT_EQ(game.State(), "GameState_Continue");
        EXPECT_EQ(game.Score(), 12);
        game.Shoot(90);
        PlayVolley(game);
        ASSERT_TRUE(game.RunUntilAiming());
        EXPECT_EQ(game.Turn(), 13);
        EXPECT_EQ(game.BallCount(), 2);
        EXPECT_EQ(game.Bricks().front().hp, 39);
        for (const PickUpState& p : game.PickUps())
            EXPECT_EQ(p.row, 7);
    }
}

TEST(TurnScenario, EmptyVolleyFadesAndEndsEarlyWithoutLosingBalls)
{
    // Sixty balls need four seconds to leave; straight up from the left they meet nothing.
    GameHarness game(Resuming(SavedGame(30, 60, -7.5f, { { 5, 7, 30 } }, {})));
    ASSERT_TRUE(game.RunUntilAiming());
    game.Shoot(90);
    // The predicate doubles as a probe: it stores the number of waiting balls the first time it
    // sees the fade. Reading that number after the run would prove nothing, because by then the
    // whole volley waits at the launch point again.
    bool skipped = false;
    int waitingAtSkip = 0;
    const int frames = static_cast<int>(game.frames());
    ASSERT_TRUE(game.RunUntil(
        [&] {
            if (!skipped && game.VolleyFading()) {
                skipped = true;
                waitingAtSkip = game.BallsWaiting();
            }
            return game.State() != "GameState_Moving";
        },
        6000));
    EXPECT_TRUE(skipped);
    // Balls were still waiting to leave when the fade began; they were never launched.
    EXPECT_GT(waitingAtSkip, 0);
    // About two seconds after the first ball is back, well before the whole volley could fly.
    EXPECT_LT(game.frames() - frames, 60 * 5);
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_EQ(game.BallCount(), 60);
    EXPECT_EQ(game.Turn(), 31);
    EXPECT_EQ(game.Bricks().front().hp, 30);
}

TEST(TurnScenario, BrickMovedIntoTheBottomRowEndsTheGameAndRecordsTheBestScore)
{
    // Launching from 4.5 keeps the shot in column 4, so the brick in column 0 is never hit. It
    // drops from row 1 to row 0 when turn 57 ends, and the score has become 58 by then. The game
    // sits behind a pointer so that it can be destroyed before the second one is built.
    GameHarness::Options options = Resuming(SavedGame(57, 3, 4.5f, { { 0, 1, 90 } }, {}));
    options.bestScore = 20;
    auto game = std::make_unique<GameHarness>(options);
    ASSERT_TRUE(game->RunUntilAiming());
    game->Shoot(90);
    PlayVolley(*game);
    ASSERT_TRUE(game->RunUntil([&] { return game->State() == "GameState_GameOver"; }, 600));
    EXPECT_EQ(game->Score(), 58);
    EXPECT_TRUE(InGameController::_IsNewRecord());
    EXPECT_FALSE(game->Aiming());
    EXPECT_TRUE(game->LinesBroken());

    // The grey fade takes a second of game time; then the result is recorded.
    EXPECT_LT(game->Greyness(), 1);
    EXPECT_EQ(game->BestScore(), 20);
    ASSERT_TRUE(game->RunUntil([&] { return game->BestScore() != 20; }, 120));
    EXPECT_EQ(game->BestScore(), 58);
    EXPECT_FLOAT_EQ(game->Greyness(), 1);
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::EndRankingScore), 58);
    // The final position stays saved: the game resumes straight into its end.
    ASSERT_TRUE(game->Saved());
    // The order matters: take the data directory from the first game, destroy that game, then
    // build the second on the same directory. Both work through the same statics, so their
    // lifetimes must not overlap. No savedGame is set here, so the resumed state has to come from
    // what the first game stored.
    GameHarness::Options again;
    again.dataDir = game->HandOverDataDir();
    game.reset();
    GameHarness resumed(again);
    EXPECT_EQ(resumed.State(), "GameState_GameOver");
    EXPECT_FALSE(resumed.Aiming());
}

TEST(TurnScenario, RestartAfterGameOverBeginsAFreshGameBehindAFade)
{
    // A brick already in row 0 makes the loaded game over at once, without a shot. The score of 40
    // must be recorded before the restart, since the new game begins again at score 1.
    GameHarness game(Resuming(SavedGame(40, 2, 0, { { 2, 0, 5 } }, {})));
    EXPECT_EQ(game.State(), "GameState_GameOver");
    ASSERT_TRUE(game.RunUntil([&] { return game.BestScore() == 40; }, 120));
    // The game-over screen offers its buttons once its sequence has played.
    ASSERT_TRUE(game.RunUntil([&] { return game.Click("_button_Restart"); }, 600));
    ASSERT_TRUE(game.RunUntilAiming(120));
    EXPECT_EQ(game.Turn(), 1);
    EXPECT_EQ(game.Score(), 1);
    EXPECT_EQ(game.BallCount(), 1);
    EXPECT_FALSE(game.LinesBroken());
    EXPECT_FLOAT_EQ(game.Greyness(), 0);
}

TEST(TurnScenario, RevivedGameClearsTheFiveLowestRowsAndPlaysTheSameTurnOn)
{
    // The shot goes up the empty column 4 and hits none of these bricks. The end of the turn moves
    // them from rows 1, 3, 4 and 6 to rows 0, 2, 3 and 5, and the first of them ends the game. The
    // revive clears rows 0 to 4, which leaves one old brick in row 5 and the new row above it.
    GameHarness::Options options
        = Resuming(SavedGame(57, 3, CellX(4), { { 0, 1, 90 }, { 2, 3, 90 }, { 5, 4, 90 }, { 1, 6, 90 } }, {}));
    options.reviveCount = 1;
    GameHarness game(options);
    ASSERT_TRUE(game.RunUntilAiming());
    game.Shoot(90);
    PlayVolley(game);
    // The revive is offered instead of the game-over sequence.
    ASSERT_TRUE(game.RunUntil([&] { return game.Click("_reviveBtn"); }, 600));
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_EQ(game.State(), "GameState_Wait");
    EXPECT_EQ(game.Turn(), 58);
    EXPECT_EQ(game.Score(), 58);
    int survivors = 0;
    for (const BrickState& b : game.Bricks()) {
        EXPECT_GE(b.row, 5) << b.column << "," << b.row;
        survivors += b.row == 5;
    }
    EXPECT_EQ(survivors, 1);
    EXPECT_FALSE(game.GameOver());
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ReviveCount), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.25f);
}

TEST(TurnScenario, SkipStartAtBestScore250BeginsAtTurn200With200Balls)
{
    GameHarness::Options options;
    options.bestScore = 250;
    GameHarness game(options);
    ASSERT_TRUE(game.Click("_button_PlaySkip"));
    ASSERT_TRUE(game.RunUntilAiming());
    EXPECT_EQ(game.Turn(), 200);
    EXPECT_EQ(game.Score(), 200);
    EXPECT_EQ(game.BallCount(), 200);
    EXPECT_FALSE(Main::isAdSkip);
    // Durability follows the turn, so even the first row of a skipped start has 200, not the 250
    // of the best score.
    for (const BrickState& b : game.Bricks())
        EXPECT_EQ(b.hp, 200);
    EXPECT_EQ(PreferenceStore::Instance().GetInt(PlayerPrefs_Config::StartRankingScore), 200);
}

TEST(TurnScenario, TouchesThatAreTooShortOrBeginOutsideTheFieldFireNothing)
{
    GameHarness game;
    ASSERT_TRUE(game.Click("_button_Play"));
    ASSERT_TRUE(game.RunUntilAiming());
    const Vector3 launch = game.Launch();
    // The first drag starts at the launch point but is only 0.8 long. The other two are 7 and 8
    // long, so what rules them out is where they begin: y = 19 lies above row 7, whose top edge is
    // at 16, and y = -2 lies below the bottom line.
    game.Drag(launch, launch + Vector3 { 0, 0.8f, 0 });
    game.Drag({ 3, 19, 0 }, { 3, 12, 0 });
    game.Drag({ 3, -2, 0 }, { 3, 6, 0 });
    game.RunFrames(10);
    EXPECT_EQ(game.State(), "GameState_Wait");
    EXPECT_TRUE(game.Aiming());
    EXPECT_FALSE(InGameController::_ShootStarted());
    EXPECT_EQ(game.BallsFlying(), 0);
}
