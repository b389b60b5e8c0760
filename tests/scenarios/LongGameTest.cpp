#include "GameHarness.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickBreakEffect.h"
#include "field/BrickGenerator.h"
#include "field/Stage.h"
#include "flow/Calculator.h"
#include "flow/GameRecorder.h"
#include "flow/InGameController.h"
#include "flow/PositionHash.h"
#include "flow/ReplayPlayer.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/scene/GameObject.h"
#include "shoot/Ball.h"
#include "shoot/ShootRules.h"
#include "shoot/Shooter.h"
#include "ui/ObjectPoolHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Bricks a ball would touch on its way, following its path through walls and bricks from the
// launcher as the aim guide's contact point does (casts, mirror reflections, the flight's angle
// limits), until it would leave through the bottom.
int BricksOnThePath(Vector3 launch, float angle)
{
    constexpr float kRadius = 0.35999998f;
    const std::uint32_t mask = LayerMask::GetMask({ "Brick", "Stage" });
    const int brickLayer = LayerMask::NameToLayer("Brick");
    Vector2 position = launch.xy();
    Vector2 direction = Calculator::Vector2XYForce(angle, 1);
    int hits = 0;
    for (int bounce = 0; bounce < 40; ++bounce) {
        const RaycastHit2D hit = Physics2D::CircleCast(position + direction * 0.01f, kRadius, direction, 60, mask);
        if (!hit || hit.normal.sqrMagnitude() < 0.5f)
            break;
        if (hit.collider->physicsLayer() == brickLayer)
            ++hits;
        position = hit.centroid;
        const Vector2 reflected = direction - hit.normal * (2 * Vector2::Dot(direction, hit.normal));
        direction = Calculator::Vector2XYForce(ShootRules::FlightAngle(ShootRules::Angle360(reflected)), 1);
    }
    return hits;
}

// A simple player: of the angles the aim guide offers, the one whose path touches the most bricks.
float ChooseAim(const GameHarness& game)
{
    float bestAngle = 90;
    int bestHits = -1;
    for (float angle = 12; angle <= 168; angle += 1.5f) {
        const int hits = BricksOnThePath(game.Launch(), angle);
        if (hits > bestHits) {
            bestHits = hits;
            bestAngle = angle;
        }
    }
    return bestAngle;
}

// Pooled objects made so far of one kind: those waiting in the pool and those handed out.
std::size_t Made(std::type_index type, std::size_t inUse) { return ObjectPoolHolder::StandbyCount(type) + inUse; }

} // namespace

TEST(LongGame, AnAimingLoopPlaysToTurn300WithinTheFieldAndTheBoundedPools)
{
    Replay replay;
    int reachedTurn = 0;
    int reachedScore = 0;
    std::uint64_t reached = 0;
    {
        GameHarness::Options options;
        options.seed = 3;
        options.speedMode = true;
        GameHarness game(options);
        ASSERT_TRUE(game.Click("_button_Play"));

        int gamesPlayed = 1;
        int revives = 0;
        int longestVolleyTicks = 0;
        std::size_t mostBallsOut = 0;
        std::size_t mostPickUps = 0;
        const auto noteBallsOut = [&] {
            const Shooter& s = game.shooter();
            mostBallsOut = std::max(mostBallsOut, s._ball_List.size() + s._pickUpBall_List.size());
            if (BrickGenerator::_instance)
                mostPickUps = std::max(mostPickUps, BrickGenerator::_instance->_pickUp_List.size());
        };
        while (game.Turn() < 300) {
            // Game time runs at most a third of a second per frame; the rules per fixed tick are
            // unchanged. Closing a popup sets the running scale again, so it is applied every turn.
            if (Time::timeScale() > 0)
                Time::timeScale(20);
            ASSERT_TRUE(game.RunUntil(
                [&] { return game.Aiming() || game.State() == "GameState_GameOver" || game.Click("_reviveBtn"); },
                3000))
                << "turn " << game.Turn() << " never became ready";
            noteBallsOut();
            if (game.State() == "GameState_GameOver") {
                // The player restarts from the game-over screen, at the skip turn once there is one.
                ASSERT_TRUE(game.RunUntil(
                    [&] { return game.Click("_button_RestartSkip") || game.Click("_button_Restart"); }, 3000));
                ASSERT_TRUE(game.RunUntil([&] { return game.State() != "GameState_GameOver"; }, 200));
                ++gamesPlayed;
                ASSERT_LT(gamesPlayed, 20) << "no progress";
                continue;
            }
            if (!game.Aiming()) {
                ++revives;
                continue;
            }

            const Shooter& shooter = game.shooter();
            const BrickGenerator& generator = *BrickGenerator::_instance;
            const Stage& stage = *InGameController::_instance->_stage;
            EXPECT_LE(Made(typeid(Brick), generator._brick_List.size() + generator._brick_Expired_List.size()), 60u);
            EXPECT_LE(Made(typeid(BallPickUp), generator._pickUp_List.size()), 10u);
            // Ball objects are made only when the player owns more than ever before, plus one
            // standing by for each pickup a volley may collect.
            const std::size_t ballsOut = shooter._ball_List.size() + shooter._pickUpBall_List.size();
            EXPECT_LE(
                Made(typeid(Ball), ballsOut), std::max(ObjectPoolHolder::kPrefillBalls, mostBallsOut + mostPickUps));
            const std::size_t piecesOut = generator._breakEffect_List.size() + stage._breakEffect_Top_List.size()
                + stage._breakEffect_Bottom_List.size() + shooter._breakEffect_List.size();
            // A whole field broken at once in power mode, both field lines and the launcher burst.
            EXPECT_LE(Made(typeid(BrickBreakEffect), piecesOut), std::max<std::size_t>(300, 42 * 54 + 82 + 24));

            const int turn = game.Turn();
            const long startTick = Time::fixedTickCount();
            game.Shoot(ChooseAim(game));
            ASSERT_EQ(game.State(), "GameState_Moving") << "turn " << turn;
            bool inside = true;
            ASSERT_TRUE(game.RunUntil(
                [&] {
                    noteBallsOut();
                    for (const Ball* ball : shooter._ball_OnMove_List) {
                        const Vector3 p = ball->transform().position();
                        inside = inside && std::abs(p.x) <= 9 && p.y >= 0 && p.y <= 18;
                    }
                    return game.State() != "GameState_Moving";
                },
                5000))
                << "the volley of turn " << turn << " never ended";
            ASSERT_TRUE(inside) << "a ball left the field in turn " << turn;
            longestVolleyTicks = std::max(longestVolleyTicks, static_cast<int>(Time::fixedTickCount() - startTick));
        }
        EXPECT_GE(game.Turn(), 300);
        RecordProperty("games", gamesPlayed);
        RecordProperty("revives", revives);
        RecordProperty("longestVolleyTicks", longestVolleyTicks);
        // Where the next aim starts: the replay's inputs run out there.
        ASSERT_TRUE(game.RunUntilAiming(3000));
        replay = GameRecorder::Instance().replay();
        reachedTurn = game.Turn();
        reachedScore = game.Score();
        reached = PositionHash::Current();
    }

    // The game's own replay plays to the very position it reached, at twenty times the speed.
    GameHarness watch;
    ReplayPlayer player(replay, "LongGame");
    while (player.Step() == ReplayPlayer::Outcome::Playing) {
        if (Time::timeScale() > 0)
            Time::timeScale(20);
        watch.RunFrames(1);
    }
    ASSERT_EQ(player.outcome(), ReplayPlayer::Outcome::Done) << player.error();
    EXPECT_EQ(watch.Turn(), reachedTurn);
    EXPECT_EQ(watch.Score(), reachedScore);
    EXPECT_EQ(PositionHash::Current(), reached);
}
