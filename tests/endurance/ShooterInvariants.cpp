/*
 * Watches a running game from the outside and collects each broken promise as a line of text
 * instead of stopping the run. AfterFixedTick checks the volley first, then the ball positions,
 * and walks the scene to count pooled objects only when the turn number has changed. The volley
 * check compares each tick with what it stored on the tick before, so it has to be called after
 * every fixed tick, in order.
 */
#include "ShooterInvariants.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickBreakEffect.h"
#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "shoot/Ball.h"
#include "shoot/ShootRules.h"
#include "shoot/Shooter.h"
#include "store/GameStatus.h"
#include "ui/ObjectPoolHolder.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// A fault that repeats on every tick would otherwise fill the list without end; past 20 entries
// Fail drops the message, while the ticks go on being counted.
constexpr std::size_t kMaxReported = 20;
constexpr float kTolerance = 0.02f;
constexpr float kHalfField = 9.0f;
constexpr float kFieldHeight = 18.0f;
// A brick breaks into a 9 x 6 grid of pieces: a whole field breaking at once is the most the
// break pieces ever need beyond the pool's filling.
constexpr std::size_t kPiecesPerBrick = 54;

template <class T> std::size_t CountInScene()
{
    std::vector<T*> found;
    Engine::Instance().SceneRoot().GetComponentsInChildren(found);
    return found.size();
}

std::string At(const Ball& ball)
{
    const Vector3 p = ball.transform().position();
    return ball.gameObject().name() + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

} // namespace

void ShooterInvariants::Fail(const std::string& what)
{
    if (_failures.size() < kMaxReported)
        _failures.push_back("tick " + std::to_string(_ticks) + ", turn "
            + std::to_string(InGameController::_CurrentTurn()) + ": " + what);
}

int ShooterInvariants::AliveBricks() const
{
    int alive = 0;
    if (BrickGenerator* generator = BrickGenerator::_instance)
        for (const Brick* brick : generator->_brick_List)
            alive += brick->_HP() > 0 ? 1 : 0;
    return alive;
}

void ShooterInvariants::AfterFixedTick()
{
    // CheckVolley, CheckField and CheckPools use the controller and its shooter without testing
    // them, so this return must come first.
    if (!InGameController::_instance || !InGameController::_instance->_shooter)
        return;
    ++_ticks;
    CheckVolley();
    CheckField();
    // _lastTurn starts at -1, so the pools are also counted on the first tick that is checked.
    if (InGameController::_CurrentTurn() != _lastTurn) {
        _lastTurn = InGameController::_CurrentTurn();
        CheckPools();
    }
}

void ShooterInvariants::CheckVolley()
{
    const Shooter& s = *InGameController::_instance->_shooter;
    const int aliveBefore = _aliveBricks;
    // Refreshed before the early return, so that aliveBefore is one tick old even when a volley
    // has just begun.
    _aliveBricks = AliveBricks();
    if (!s.IsVolleyRunning()) {
        _inVolley = false;
        return;
    }
    const bool starting = !_inVolley;
    if (starting) {
        _inVolley = true;
        _skipped = false;
        _spent = 0;
        _power.clear();
        ++_volleys;
    }
    // Once the skip has been seen running, the flag stays set until the next volley starts, even
    // after the skip is done.
    _skipped = _skipped || !s._thread_Skip.Done();

    _lists.clear();
    const std::vector<Ball*>* lists[] = { &s._ball_ReadyToShoot_List, &s._ball_OnMove_List, &s._ball_OnGather_List,
        &s._ball_TurnEnded_List, &s._ball_Spare_List };
    // The value is the number of entries a ball has, so a ball listed twice in one list is caught
    // just like one that is in two lists.
    for (const auto* list : lists)
        for (const Ball* ball : *list)
            ++_lists[ball];
    for (const Ball* ball : s._ball_List) {
        const auto found = _lists.find(ball);
        const int in = found == _lists.end() ? 0 : found->second;
        if (in > 1 || (in == 0 && !_skipped))
            Fail(At(*ball) + " is in " + std::to_string(in) + " of the volley's lists");
    }
    if (_lists.size() > s._ball_List.size())
        Fail("the volley's lists hold a ball the player does not own");
    // The skip empties the lists, so spares and fired balls can no longer be told apart and the
    // power sum would mean nothing.
    if (_skipped)
        return;

    // The fired balls are all the owned ones but the spares.
    std::int64_t sum = 0;
    bool dropped = false;
    for (const Ball* ball : s._ball_List) {
        if (std::find(s._ball_Spare_List.begin(), s._ball_Spare_List.end(), ball) != s._ball_Spare_List.end())
            continue;
        sum += ball->_power;
        auto [before, fresh] = _power.try_emplace(ball, ball->_power);
        if (fresh)
            continue;
        if (ball->_power > before->second) {
            Fail(
                At(*ball) + " gained power: " + std::to_string(before->second) + " -> " + std::to_string(ball->_power));
        } else if (ball->_power < before->second) {
            _spent += before->second - ball->_power;
            _powerSpent += before->second - ball->_power;
            dropped = true;
        }
        before->second = ball->_power;
    }
    // With 12 bricks alive before and 12 now, a loss of power fails; with 11 now it passes.
    if (dropped && !starting && _aliveBricks >= aliveBefore)
        Fail("a ball lost power in a tick that broke no brick");
    // Three fired balls of power 10 for a count of 30 give 30 + 0; when one spends 1 in a brick,
    // 29 + 1 still gives 30.
    if (sum + _spent != s.OriginBallCount())
        Fail("fired power " + std::to_string(sum) + " + spent " + std::to_string(_spent) + " != ball count "
            + std::to_string(s.OriginBallCount()));
}

void ShooterInvariants::CheckField()
{
    const Shooter& s = *InGameController::_instance->_shooter;
    const float r = ShootRules::kBallRadius;
    for (const Ball* ball : s._ball_OnMove_List) {
        const Vector3 p = ball->transform().position();
        // The finite test is needed because every one of these comparisons is false for NaN, so a
        // NaN position would pass the limits. A flying ball is held a radius away from the side
        // walls and the top, and its floor is the shooter's bottom line rather than 0.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kHalfField - r + kTolerance
            || p.y > kFieldHeight - r + kTolerance || p.y < s._bottomLine - kTolerance)
            Fail(At(*ball) + " flies outside the field's walls");
    }
    for (const auto* list : { &s._ball_List, &s._pickUpBall_List })
        for (const Ball* ball : *list) {
            // Here only the ball's centre must lie in the field, without radius or tolerance, and
            // inactive objects may be parked anywhere.
            if (!ball->gameObject().activeInHierarchy())
                continue;
            const Vector3 p = ball->transform().position();
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > kHalfField || p.y < 0
                || p.y > kFieldHeight)
                Fail(At(*ball) + " is outside the field");
        }
}

void ShooterInvariants::CheckPools()
{
    const Shooter& s = *InGameController::_instance->_shooter;
    // Never shrinks, since ball objects built for a larger count can still exist after the count
    // has dropped.
    _largestBallCount = std::max(_largestBallCount, s.OriginBallCount());
    const std::size_t field = GameStatus::kMaxFieldObjects;
    const std::size_t balls = CountInScene<Ball>();
    // The pool's fill and its reserve exist from the start; play builds more only past them.
    const std::size_t ballBound
        = std::max<std::size_t>(ObjectPoolHolder::kPrefillBalls + ObjectPoolHolder::kReserveBalls,
            static_cast<std::size_t>(_largestBallCount) + field);
    if (balls > ballBound)
        Fail(std::to_string(balls) + " ball objects exist for at most " + std::to_string(_largestBallCount) + " balls");
    const std::size_t bricks = CountInScene<Brick>();
    if (bricks > ObjectPoolHolder::kPrefillBricks + field)
        Fail(std::to_string(bricks) + " brick objects exist");
    const std::size_t pickUps = CountInScene<BallPickUp>();
    if (pickUps > ObjectPoolHolder::kPrefillPickUps + field)
        Fail(std::to_string(pickUps) + " pickup objects exist");
    const std::size_t pieces = CountInScene<BrickBreakEffect>();
    if (pieces > ObjectPoolHolder::kPrefillBreakEffects + field * kPiecesPerBrick)
        Fail(std::to_string(pieces) + " break pieces exist");
}
