/*
 * Plays a turn: launches the ball objects in sequence, steers and lands them, rolls them to one
 * spot, takes in pickups and reports the end. During a turn an object passes through the
 * ReadyToShoot, OnMove, OnGather and TurnEnded lists, while _ball_List holds it throughout.
 * Coroutines sharing these lists do the work: FixedStep drives flight, rolling and the turn-end
 * check, FrameStep the skip, pickup drops, ball adding and game-over burst. Reset, ResetSkip or
 * Continue prepares the balls and Shoot starts the turn. SetNewTurn then makes the landing point
 * the next start; AddBall belongs after it, since SetNewTurn drops a running add.
 */
#include "shoot/Shooter.h"

#include "field/BallPickUp.h"
#include "field/BrickBreakEffect.h"
#include "field/BrickGenerator.h"
#include "flow/Calculator.h"
#include "flow/CurveHolder.h"
#include "flow/InGameController.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "popups/TextConfigs.h"
#include "shoot/Ball.h"
#include "store/PlayerPrefs_Config.h"
#include "store/SpeedMode_Config.h"
#include "store/UserData.h"
#include "ui/ColorConfigs.h"
#include "ui/FontHolder.h"
#include "ui/MaterialHolder.h"
#include "ui/MenuButton_Multiple.h"
#include "ui/MenuButton_PowerMode.h"
#include "ui/ObjectPoolHolder.h"
#include "ui/SoundController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr float kRadius = ShootRules::kBallRadius;
constexpr float kShadowDepth = 0.1f;
constexpr float kTallScreenRatio = 1.4f;
// Tied to the 15 degree step in Direct_GameOver: 24 * 15 = 360, one full ring. Changing one
// without the other leaves a gap or an overlap.
constexpr int kBurstPieces = 24;
// Em size of the launcher's labels in their own units, as the brick numbers.
constexpr float kLabelEmSize = 6.0f;
// Room for the largest volley (about 500 objects) without growing during play.
constexpr std::size_t kListCapacity = 512;

// Keeps the order of the remaining balls and does nothing if the ball is absent, so callers need
// not check first.
void Remove(std::vector<Ball*>& list, Ball* ball) { std::erase(list, ball); }

bool Contains(const std::vector<Ball*>& list, const Ball* ball)
{
    return std::find(list.begin(), list.end(), ball) != list.end();
}

// A ratio of exactly 1.4 counts as tall.
bool TallScreen() { return !(Calculator::GetScreenHeightRatio() < kTallScreenRatio); }

Vector3 Diameter() { return { 2 * kRadius, 2 * kRadius, 2 * kRadius }; }

// A duration of zero or less counts as finished, which avoids the division. For example, 0.25 s of
// 0.5 s gives 0.5.
float Progress(float elapsed, float duration) { return duration > 0 ? Mathf::Clamp01(elapsed / duration) : 1.0f; }

} // namespace

Shooter::Shooter(GameObject& owner)
    : Component(owner)
{
    for (auto* list : { &_ball_List, &_ball_ReadyToShoot_List, &_ball_OnMove_List, &_ball_OnGather_List,
             &_ball_TurnEnded_List, &_ball_Spare_List })
        list->reserve(kListCapacity);
    _pickUpBall_List.reserve(kListCapacity);
    _addBallFrom.reserve(kListCapacity);
    _pickUpDrop_Pending.reserve(kListCapacity);
    _thread_Move_List.Reserve(kListCapacity);
    _thread_GatherBall_List.Reserve(kListCapacity);
    _thread_PickUpDrop_List.Reserve(kListCapacity);
    _thread_GatherBall_Prepared.reserve(kListCapacity);
    _bottomPickUps.reserve(kListCapacity);
    _strBuilder.reserve(16);
    // Balls and burst pieces are moved under the shooter while in play.
    owner.ReserveChildren(ObjectPoolHolder::kPrefillBalls + ObjectPoolHolder::kReserveBalls
        + ObjectPoolHolder::kPrefillBreakEffects + ObjectPoolHolder::kReserveBreakEffects);
}

Shooter::~Shooter() = default;

bool Shooter::IsPowerMode() { return PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0) == 1; }

// Reads the stored mode on each call, so a coroutine that needs one steady colour takes a copy
// when it starts.
const Color& Shooter::VolleyColor()
{
    return IsPowerMode() ? ColorConfigs::_Color_PowerBall : ColorConfigs::_Color_Ball;
}

void Shooter::Initialize()
{
    for (Renderer* marker : { _renderer_StartBall, _renderer_EndBall }) {
        marker->transform().localScale(Diameter());
        marker->material(MaterialHolder::_Material_PlayerBall_Position);
    }
    const Vector3 shadowOffset = InGameController::_PositionModifier_Shadow() + Vector3 { 0, 0, kShadowDepth };
    for (Renderer* shadow : { _renderer_StartBall_Shadow, _renderer_EndBall_Shadow }) {
        shadow->transform().localScale(Diameter());
        shadow->transform().localPosition(shadowOffset);
        shadow->material(MaterialHolder::_Material_BallShadow_Position);
        shadow->enabled(false);
    }

    for (TextRenderer* label : { _textMesh_BallAdd, _textMesh_BallCount, _textMesh_Skip }) {
        label->font(FontHolder::_currentFont);
        label->size(kLabelEmSize);
    }
    for (TextRenderer* label : { _textMesh_BallAdd, _textMesh_BallCount }) {
        label->color(ColorConfigs::_Color_Ball);
        label->text("+1");
    }

    _textMesh_Skip->color(ColorConfigs::_Color_TextOrange);
    _textMesh_Skip->text(TextConfigs::_Skip());
    _textMesh_Skip->transform().localScale({ 0.15f, 0.15f, 0.15f });
    const float skipY = TallScreen() ? -0.5f : 1.5f * InGameController::_BrickHeight();
    _textMesh_Skip->transform().localPosition({ 0, kRadius + skipY, -0.6f });

    // Must be set before PositionBallCountLabel runs, which multiplies the measured text width by
    // this scale.
    const float countScale = TallScreen() ? 0.15f : 0.075f;
    _textMesh_BallCount->transform().localScale({ countScale, countScale, countScale });

    FindModeButtons();
}

// Looks up only the buttons still missing, so it is cheap to repeat. Initialize and both mode
// setters call it, which lets a button that joins the scene later still be found.
void Shooter::FindModeButtons()
{
    GameObject& scene = Engine::Instance().SceneRoot();
    if (!_speedModeComponent)
        _speedModeComponent = scene.GetComponentInChildren<MenuButton_Multiple>();
    if (!_powerModeComponent)
        _powerModeComponent = scene.GetComponentInChildren<MenuButton_PowerMode>();
}

// Brings the shooter back to an empty state that Reset, ResetSkip and Continue then fill. It
// leaves the turn positions alone, so each of them must set those itself, after this call because
// Reset and ResetSkip use the _bottomLine set here.
void Shooter::ResetCommon()
{
    _speedPerFrame = ShootRules::kSpeedPerFrame;
    _bottomLine = ShootRules::kBottomLine;

    for (Ball* ball : _ball_List)
        ball->Sleep();
    for (Ball* ball : _pickUpBall_List)
        ball->Sleep();
    // These three lists are what goes back to the pool. The other ball lists point to the same
    // objects, so returning them too would hand a ball back twice; they are just cleared below.
    ObjectPoolHolder::PutObjectList(_ball_List);
    ObjectPoolHolder::PutObjectList(_pickUpBall_List);
    ObjectPoolHolder::PutObjectList(_breakEffect_List);
    for (auto* list : { &_ball_List, &_ball_ReadyToShoot_List, &_ball_OnMove_List, &_ball_OnGather_List,
             &_ball_TurnEnded_List, &_ball_Spare_List, &_pickUpBall_List })
        list->clear();
    _breakEffect_List.clear();

    // The coroutines hold raw ball pointers, so they have to go together with the balls. One left
    // running would move an object that the pool may already have given to someone else.
    _thread_Move_List.Clear();
    _thread_GatherBall_List.Clear();
    _thread_GatherBall_Prepared.clear();
    _thread_PickUpDrop_List.Clear();
    _pickUpDrop_Pending.clear();
    _thread_CheckTurnEnd.Reset();
    _thread_Skip.Reset();
    _thread_Skip_Prepared = {};
    _thread_AddBall.Reset();
    _thread_GameOver.Reset();
    _callback_TurnEnd = nullptr;
    _originBallCount = 0;
    _returnBallCount = 0;
    _returnedEmptyBall = false;

    _transform_StartBall->gameObject().SetActive(true);
    _transform_EndBall->gameObject().SetActive(false);
    _textMesh_BallAdd->gameObject().SetActive(false);
    SetSkipable(false);
}

// Starts a new game with a single ball at the middle of the bottom line. The count label stays
// hidden until SetNewTurn shows it.
void Shooter::Reset()
{
    ResetCommon();
    _turnStartPosition = _turnEndPosition = { 0, _bottomLine, 0 };
    _transform_StartBall->position(_turnStartPosition);
    Ball* ball = TakeBall();
    if (ball) {
        ball->_transform->position(_turnStartPosition);
        _ball_List.push_back(ball);
        _ball_ReadyToShoot_List.push_back(ball);
    }
    _originBallCount = 1;
    _textMesh_BallCount->gameObject().SetActive(false);
}

// Rounds the best score down to a whole multiple of SkipGameTurn through integer division, then
// caps it. With a step of 50, a best score of 257 gives 250, and one of 49 gives 0.
int Shooter::SkipTurn()
{
    return std::min(UserData::_Score_Best() / SkipGameTurn * SkipGameTurn, GameStatus::kMaxBallCount);
}

void Shooter::ResetSkip()
{
    ResetCommon();
    _turnStartPosition = _turnEndPosition = { 0, _bottomLine, 0 };
    _transform_StartBall->position(_turnStartPosition);
    SetBallList(SkipTurn());
    _textMesh_BallCount->gameObject().SetActive(true);
    PositionBallCountLabel();
}

// Rebuilds the launcher from the saved position and ball count. The position must be in place
// before SetBallList, which puts the balls there, and the label is written after it because
// SetBallList sets _originBallCount.
void Shooter::Continue()
{
    ResetCommon();
    // Checked on load; the landing rule still keeps the launcher a radius inside the walls.
    Vector3 saved = InGameController::_BallPosition();
    saved.x = ShootRules::ClampLandingX(saved.x);
    saved.z = 0;
    _turnStartPosition = _turnEndPosition = saved;
    _transform_StartBall->position(_turnStartPosition);
    SetBallList(InGameController::_BallCount());
    SetBallCountLabel(_originBallCount);
    _textMesh_BallCount->gameObject().SetActive(true);
    PositionBallCountLabel();
}

// Returns null when the pool yields no ball, so callers have to check before using the result.
Ball* Shooter::TakeBall()
{
    Ball* ball = ObjectPoolHolder::GetObject<Ball>(transform());
    if (ball)
        ball->Initialize(kRadius);
    return ball;
}

// _originBallCount keeps the number of logical balls, while the lists hold the possibly smaller
// number of objects that stand for them. If the pool gives out early the count stays as asked, and
// Shoot limits itself to the objects that exist.
void Shooter::SetBallList(int ballCount)
{
    _originBallCount = ballCount;
    const int count = ShootRules::ObjectCount(ballCount);
    std::string name;
    for (int i = 0; i < count; ++i) {
        Ball* ball = TakeBall();
        if (!ball)
            break;
        name = "ball ";
        name += std::to_string(i);
        ball->gameObject().name(name);
        ball->_transform->position(_turnStartPosition);
        _ball_List.push_back(ball);
        _ball_ReadyToShoot_List.push_back(ball);
    }
}

// Gets the surviving balls ready at the landing point. _pickUpBall_List is left untouched because
// AddBall still has to turn those balls into part of the volley.
void Shooter::SetNewTurn()
{
    _returnBallCount = 0;
    _returnedEmptyBall = false;
    _ableToSkip = false;
    for (auto* list : { &_ball_ReadyToShoot_List, &_ball_OnMove_List, &_ball_OnGather_List, &_ball_TurnEnded_List,
             &_ball_Spare_List })
        list->clear();
    // If no ball landed in the last turn, for example after Skip_AllClear, the end position still
    // equals the old start and the launcher stays where it was.
    _turnStartPosition = _turnEndPosition;

    for (Ball* ball : _ball_List) {
        ball->OffTrail();
        // Keeps waiting balls out of collisions; Shoot switches the colliders on again.
        ball->_collider->enabled(false);
        ball->_transform->position(_turnStartPosition);
        _ball_ReadyToShoot_List.push_back(ball);
        // The start marker stands for the waiting balls.
        ball->gameObject().SetActive(false);
    }

    SetSkipable(false);
    SetBallCountLabel(_originBallCount);
    _textMesh_BallCount->gameObject().SetActive(true);
    PositionBallCountLabel();
    _transform_StartBall->position(_turnStartPosition);
    _transform_StartBall->gameObject().SetActive(true);
    _transform_EndBall->gameObject().SetActive(false);

    // A rolling or fading ball left over from the last turn would otherwise be moved or hidden by
    // its gather task after being placed at the new start.
    _thread_GatherBall_List.Clear();
    _thread_GatherBall_Prepared.clear();
    _thread_AddBall.Reset();
    _thread_CheckTurnEnd.Reset();
}

void Shooter::AddBall(std::function<void()> endCallback)
{
    // Stops falls still in progress, so that a drop and the gathering animation do not both write
    // the position of the same ball.
    _thread_PickUpDrop_List.Clear();
    _pickUpDrop_Pending.clear();
    _thread_AddBall.Start(Thread_AddBall(), std::move(endCallback));
}

// Glides the collected balls to the start position while blending their colours, adds them to the
// volley, then lets a "+N" label rise and fade. With no pickups it goes straight to the final
// wait.
FrameTask Shooter::Thread_AddBall()
{
    if (!_pickUpBall_List.empty()) {
        std::vector<Vector3>& from = _addBallFrom;
        // Start points are copied first because the loop overwrites the positions it interpolates
        // from.
        from.clear();
        for (Ball* ball : _pickUpBall_List)
            from.push_back(ball->_transform->position());
        const Color ballColor = VolleyColor();

        constexpr float kGather = 0.3f;
        for (float elapsed = 0; elapsed < kGather; elapsed += Time::deltaTime()) {
            const float t = Mathf::Clamp01(elapsed / kGather);
            for (std::size_t i = 0; i < _pickUpBall_List.size(); ++i) {
                Ball* ball = _pickUpBall_List[i];
                ball->_transform->position(Vector3::Lerp(from[i], _turnStartPosition, t));
                ball->SetModelColor(Color::Lerp(ColorConfigs::_Color_PickUp, ballColor, t));
                ball->SetShadowColor(
                    Color::Lerp(ColorConfigs::_Color_PickUp_Shadow, ColorConfigs::_Color_Ball_Shadow, t));
            }
            co_await NextStep {};
        }

        for (Ball* ball : _pickUpBall_List) {
            // The loop leaves off before t reaches 1, so the exact end position is set here.
            ball->_transform->position(_turnStartPosition);
            // Undoes the z of -0.5 that Thread_PickUpDrop gave the model.
            ball->_transform_Model->localPosition({ 0, 0, -0.1f });
            ball->SetMaterials(MaterialHolder::_Material_PlayerBall, MaterialHolder::_Material_BallShadow);
            _ball_List.push_back(ball);
            _ball_ReadyToShoot_List.push_back(ball);
        }
        // Each pickup is worth one logical ball, whatever the grouping of the volley: 3 pickups
        // raise a count of 10 to 13 and show "+3".
        const int added = static_cast<int>(_pickUpBall_List.size());
        // Capped where a saved game's check on load caps it, so every position saved can be resumed.
        _originBallCount = std::min(ShootRules::AddBalls(_originBallCount, added), GameStatus::kMaxBallCount);
        SetBallCountLabel(_originBallCount);
        SoundController::Play_Success(1);
        _strBuilder.assign("+");
        _strBuilder += std::to_string(added);
        _textMesh_BallAdd->text(_strBuilder);

        const Vector3 start = _turnStartPosition + Vector3 { 0, 2 * kRadius, -0.6f };
        const Vector3 end = start + Vector3 { 0, 3, 0 };
        const Color startColor = VolleyColor();
        // Same colour at zero alpha, so the label fades without changing hue.
        const Color endColor = startColor.WithAlpha(0);
        _textMesh_BallAdd->gameObject().SetActive(true);
        constexpr float kRise = 0.5f;
        for (float elapsed = 0; elapsed < kRise; elapsed += Time::deltaTime()) {
            const float t = elapsed / kRise;
            _textMesh_BallAdd->transform().position(
                Vector3::Lerp(start, end, Mathf::Clamp01(CurveHolder::_DeAcceleratedRising().Evaluate(t))));
            _textMesh_BallAdd->color(
                Color::Lerp(startColor, endColor, Mathf::Clamp01(CurveHolder::_AcceleratedRising().Evaluate(t))));
            co_await NextStep {};
        }
        _textMesh_BallAdd->transform().position(end);
        _textMesh_BallAdd->color(endColor);
        _textMesh_BallAdd->gameObject().SetActive(false);
    }

    for (Ball* ball : _pickUpBall_List)
        ball->gameObject().SetActive(false);
    _pickUpBall_List.clear();

    // A gather task that is still waiting for its trail ends by hiding its ball. Waiting here lets
    // that happen before this task finishes.
    while (!_thread_Move_List.Empty() || !_thread_GatherBall_List.Empty())
        co_await NextStep {};
}

// Splits the volley over the ball objects, gives each fired one its launch delay and power, and
// starts the turn-end check. Speed, grouping and launch gap are read once here, so switching modes
// in mid-turn does not regroup the volley.
void Shooter::Shoot(Vector3 dir, std::function<void()> turnEndCallback)
{
    _callback_TurnEnd = std::move(turnEndCallback);
    const int ballCount = _originBallCount;
    const bool powerMode = IsPowerMode();
    const ShootRules::Grouping grouping = ShootRules::VolleyGrouping(ballCount, powerMode);
    // The pool may have given fewer objects than the grouping asks for; the smaller number keeps
    // the fired indices within _ball_List.
    const int fired = std::min(grouping.count, static_cast<int>(_ball_List.size()));
    const int gap = ShootRules::LaunchGap(_ballSpeed);
    const Color& color = powerMode ? ColorConfigs::_Color_PowerBall : ColorConfigs::_Color_Ball;
    _thread_GatherBall_Prepared.clear();
    // Every pickup collected in flight takes a ball from the pool inside a physics step.
    if (BrickGenerator::_instance)
        ObjectPoolHolder::Reserve<Ball>(BrickGenerator::_instance->_pickUp_List.size());

    // The walk below moves spare balls out of ReadyToShoot, so it iterates the owner list.
    for (int i = 0; i < static_cast<int>(_ball_List.size()); ++i) {
        Ball* ball = _ball_List[i];
        ball->SetModelColor(color);
        ball->SetTrailColor(color);
        ball->_collider->enabled(true);
        if (i < fired) {
            // Delays are in fixed ticks: with a gap of 3 the first balls leave after 0, 3 and 6
            // ticks.
            ball->_frameDelay = i * gap;
            ball->_power = grouping.PowerOf(i);
            // The size before the push below is the slot of this ball's gather task. Land uses
            // that index to find it, so the two lines must stay in this order.
            _thread_Move_List.Add(Thread_Move(ball, dir, _thread_GatherBall_Prepared.size()));
            _thread_GatherBall_Prepared.push_back(Thread_GatherBall(ball));
        } else {
            // Thread_CheckTurnEnd waits for ReadyToShoot to drain. A ball that is not going to be
            // launched would keep the turn from ending if it stayed there.
            Remove(_ball_ReadyToShoot_List, ball);
            _ball_Spare_List.push_back(ball);
            ball->gameObject().SetActive(false);
        }
    }
    _thread_AddBall.Reset();
    _thread_Skip_Prepared = Thread_Skip(1, 1);
    _thread_CheckTurnEnd.Start(Thread_CheckTurnEnd(), [this] {
        // A copy: the next turn may be shot from inside the callback.
        const std::function<void()> callback = _callback_TurnEnd;
        if (callback)
            callback();
    });
}

// Flies one ball from launch to landing. Each fixed tick it corrects the heading, sets the speed
// again and looks one step ahead for the bottom line.
FrameTask Shooter::Thread_Move(Ball* ball, Vector3 dir, std::size_t index)
{
    for (int counter = 0; counter < ball->_frameDelay; ++counter)
        co_await NextStep {};

    ball->gameObject().SetActive(true);
    ball->Shoot(ShootRules::LaunchVelocity(dir, _ballSpeed),
        [this](Ball& b, Collider2D& collider) { Callback_Trigger(b, collider); });
    co_await NextStep {};

    // Both list changes happen without a pause between them. If the ball were in neither list for
    // a tick, Thread_CheckTurnEnd could take the flight for finished.
    Remove(_ball_ReadyToShoot_List, ball);
    Remove(_ball_Spare_List, ball);
    _ball_OnMove_List.push_back(ball);
    SetBallCountLabel(PowerReadyToShoot());

    // Membership in OnMove is the loop's stop signal: Land removes the ball and the loop ends on
    // the next tick.
    while (Contains(_ball_OnMove_List, ball)) {
        const Vector2 v = ball->_rigidbody->velocity();
        const float a = ShootRules::FlightAngle(ShootRules::Angle360(v)) * Mathf::Deg2Rad;
        // Read anew every tick, so a change of speed mode also affects balls already in flight.
        const float k = static_cast<float>(_ballSpeed);
        const Vector2 d = Vector2 { std::cos(a), std::sin(a) } * k;
        const Vector3 position = ball->_transform->position();
        // Tests where the ball would be after this tick, so it lands before sinking below the
        // line. With radius r and speed 1 a step is 0.8r: a ball at 1.5r going straight down would
        // reach 0.7r, below the line at r, and lands now.
        if (position.y + d.y * _speedPerFrame > _bottomLine) {
            ball->_velocity_Previous = v;
            // Turns a per-tick step into a per-second velocity. At speed 1 that is 0.8 * 60 = 48
            // radii per second, whatever speed the last bounce left.
            ball->_rigidbody->velocity(d * (_speedPerFrame * ShootRules::kTicksPerSecond));
        } else {
            Land(*ball, d, index);
        }
        co_await NextStep {};
    }
}

// Takes a ball out of flight, records its power and hands it to its gather task. The first ball
// down also decides where the next turn starts.
void Shooter::Land(Ball& ball, Vector2 step, std::size_t index)
{
    // Set when a ball returns without a hit and no ball in flight has one either, which is the
    // condition TriggerSkip waits for. Balls not yet launched are not looked at.
    if (!ball._isHitted && !_returnedEmptyBall
        && std::none_of(_ball_OnMove_List.begin(), _ball_OnMove_List.end(), [](const Ball* b) { return b->_isHitted; }))
        _returnedEmptyBall = true;

    ball.Sleep();
    const Vector3 landed = ShootRules::BottomCrossing(ball._transform->position(), step);
    ball._transform->position(landed);
    // SetNewTurn zeroes the count, so this is the first landing. Later balls leave the end
    // position alone and roll towards it.
    if (_returnBallCount == 0) {
        _turnEndPosition = { ShootRules::ClampLandingX(landed.x), _bottomLine, 0 };
        _transform_EndBall->position(_turnEndPosition);
        _transform_EndBall->gameObject().SetActive(true);
    }
    _returnBallCount = ShootRules::AddBalls(_returnBallCount, ball._power);
    ball._onDirect = true;
    Remove(_ball_OnMove_List, &ball);
    _ball_OnGather_List.push_back(&ball);
    // Slots are moved from but not erased, so the indices of the other balls stay valid.
    if (index < _thread_GatherBall_Prepared.size())
        _thread_GatherBall_List.Add(std::move(_thread_GatherBall_Prepared[index]));
}

// Rolls a landed ball along to the common end position, then keeps it visible until its trail has
// gone.
FrameTask Shooter::Thread_GatherBall(Ball* ball)
{
    // Rolling speed is the same with speed mode on.
    const float rollStep = 2 * _speedPerFrame;
    while (ball->_onDirect) {
        const Vector3 position = ball->_transform->position();
        const Vector3 e = _turnEndPosition - position;
        const float distance = e.magnitude();
        // Snapping within one step prevents overshooting, and it also catches a distance of zero
        // before the division below.
        if (distance < rollStep) {
            ball->_transform->position(_turnEndPosition);
            ball->_onDirect = false;
        } else {
            ball->_transform->position(position + e * (rollStep / distance));
        }
        co_await NextStep {};
    }

    Remove(_ball_OnGather_List, ball);
    // The ball changes lists before the trail wait, so the turn can end without waiting for
    // trails. That wait counts fixed time because FixedStep drives this task.
    _ball_TurnEnded_List.push_back(ball);
    // Lets the trail fade out before the ball disappears.
    for (float elapsed = 0; elapsed < Ball::kTrailTime; elapsed += Time::fixedDeltaTime())
        co_await NextStep {};
    ball->gameObject().SetActive(false);
}

// Follows the volley through its lists: first all balls launched, then all landed, then rolling
// and drops finished. A skip clears the lists and so lets these loops fall through.
FrameTask Shooter::Thread_CheckTurnEnd()
{
    while (!_ball_ReadyToShoot_List.empty()) {
        TriggerSkip();
        co_await NextStep {};
    }
    _transform_StartBall->gameObject().SetActive(false);
    _textMesh_BallCount->gameObject().SetActive(false);

    while (!_ball_OnMove_List.empty()) {
        TriggerSkip();
        co_await NextStep {};
    }
    while (!_ball_OnGather_List.empty() || AnyPickUpDrop())
        co_await NextStep {};

    if (BrickGenerator::_instance) {
        // Collects the pickups the generator reports at the bottom, through the same path as those
        // hit in flight, so the next AddBall counts them too.
        BrickGenerator::_instance->GetBottomPickUp_List(_bottomPickUps);
        for (BallPickUp* pickUp : _bottomPickUps)
            AddPickUpBall(*pickUp, pickUp->transform().position());
    }

    // A skip still running would clear the lists when it finishes. Ending the turn before that
    // could wipe the lists of the next one.
    while (!_thread_Skip.Done())
        co_await NextStep {};
}

void Shooter::TriggerSkip()
{
    // Done keeps a running skip from being restarted, since this is called on every tick while
    // balls are waiting or flying.
    if (_autoSkip && _thread_Skip.Done() && _returnedEmptyBall) {
        SetSkipable(false);
        _thread_Skip.Start(_thread_Skip_Prepared.Done() ? Thread_Skip(1, 1) : std::move(_thread_Skip_Prepared));
    }
}

void Shooter::Skip_AllClear()
{
    SetSkipable(false);
    _thread_Skip.Start(Thread_Skip(0, 1));
}

// Waits `delay` seconds at full colour, fades the flying balls over `duration`, then empties the
// turn. With (1, 1), 0.4 s clamps to no fade and 1.5 s gives half. It finishes early once no ball
// is in flight.
FrameTask Shooter::Thread_Skip(float delay, float duration)
{
    const Color color = VolleyColor();
    const Color target = color.WithAlpha(0);
    // Makes the loop pause at least once even with nothing in flight, so the clearing below does
    // not run in the same step that starts the skip.
    bool first = true;
    for (float elapsed = 0; elapsed < delay + duration && (first || !_ball_OnMove_List.empty());
         elapsed += Time::deltaTime()) {
        first = false;
        const float t = Mathf::Clamp01((elapsed - delay) / duration);
        const Color faded = Color::Lerp(color, target, t);
        for (Ball* ball : _ball_OnMove_List) {
            ball->SetModelColor(faded);
            ball->SetTrailColor(faded);
        }
        co_await NextStep {};
    }

    _transform_StartBall->gameObject().SetActive(false);
    // FrameStep drives this task, so the move and gather lists are emptied between their own steps
    // and not while FixedStep walks through them.
    _thread_Move_List.Clear();
    _thread_GatherBall_List.Clear();
    _thread_GatherBall_Prepared.clear();
    for (auto* list : { &_ball_ReadyToShoot_List, &_ball_OnMove_List, &_ball_OnGather_List, &_ball_Spare_List })
        list->clear();
    // Goes through the owner list because the working lists were just cleared, so waiting, flying
    // and rolling balls are all put to sleep.
    for (Ball* ball : _ball_List) {
        ball->Sleep();
        ball->gameObject().SetActive(false);
    }
}

void Shooter::SetSkipable(bool isSkipable)
{
    _ableToSkip = isSkipable;
    _textMesh_Skip->gameObject().SetActive(isSkipable);
}

void Shooter::TryToSkip(Vector3) { }

void Shooter::SetStageWidth(float) { }

// Handles pickups alone: a collider without a BallPickUp component, or with an expired one, is
// ignored here.
void Shooter::Callback_Trigger(Ball& ball, Collider2D& collider)
{
    BallPickUp* pickUp = collider.gameObject().GetComponent<BallPickUp>();
    if (pickUp && !pickUp->_isExpired)
        AddPickUpBall(*pickUp, ball._transform->position());
}

void Shooter::AddPickUpBall(BallPickUp& pickUp, Vector3 impactPosition)
{
    // Read before the pickup leaves the field and goes back to its pool.
    const Vector3 at = pickUp.transform().position();
    pickUp.GetPickUp(impactPosition);
    Ball* ball = TakeBall();
    if (!ball)
        return;
    ball->_transform->position(at);
    ball->SetMaterials(MaterialHolder::_Material_BallPickUp, MaterialHolder::_Material_BallPickUp_Shadow);
    ball->gameObject().SetActive(true);
    // The fall is only queued, since this can run inside a physics step; FrameStep starts it.
    // _pickUpBall_List keeps the ball for AddBall.
    _pickUpDrop_Pending.push_back(ball);
    _pickUpBall_List.push_back(ball);
}

void Shooter::StartPendingDrops()
{
    for (Ball* ball : _pickUpDrop_Pending)
        _thread_PickUpDrop_List.Add(Thread_PickUpDrop(ball));
    _pickUpDrop_Pending.clear();
}

// The fall time is fixed at the start from the height and current speed. At speed 1 a ball covers
// 48 radii per second, so 24 radii above the line take 0.5 s. At or below the line the loop is
// skipped and the ball is set on it.
FrameTask Shooter::Thread_PickUpDrop(Ball* ball)
{
    const Vector3 start = ball->_transform->position();
    const Vector3 end { start.x, _bottomLine, start.z };
    // Falls straight down at the speed of a flying ball.
    const float duration
        = (start.y - _bottomLine) / (_speedPerFrame * static_cast<float>(_ballSpeed) * ShootRules::kTicksPerSecond);
    ball->_transform_Model->localPosition({ 0, 0, -0.5f });
    for (float elapsed = 0; elapsed < duration; elapsed += Time::deltaTime()) {
        ball->_transform->position(Vector3::Lerp(start, end, Progress(elapsed, duration)));
        co_await NextStep {};
    }
    ball->_transform->position(end);
}

// Flight runs before rolling and both before the turn-end check, so the check sees the lists as
// this tick left them.
void Shooter::FixedStep()
{
    _thread_Move_List.Step();
    _thread_GatherBall_List.Step();
    _thread_CheckTurnEnd.Step();
}

void Shooter::FrameStep()
{
    _thread_Skip.Step();
    _thread_AddBall.Step();
    // Runs after the add task and before the drop list, so that new falls join the list before it
    // is stepped in this frame.
    StartPendingDrops();
    _thread_PickUpDrop_List.Step();
    _thread_GameOver.Step();
}

// Adds up the logical balls still waiting, in 64 bits so the sum cannot wrap before AddBalls
// limits it. With powers 2, 2 and 1 the label goes from x5 to x3 after the first launch.
int Shooter::PowerReadyToShoot() const
{
    std::int64_t sum = 0;
    for (const Ball* ball : _ball_ReadyToShoot_List)
        sum += ball->_power;
    return ShootRules::AddBalls(0, sum);
}

void Shooter::SetBallCountLabel(int count)
{
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), count);
    _strBuilder.assign("x");
    // to_chars writes no terminator, so result.ptr marks where the digits end.
    _strBuilder.append(digits, result.ptr);
    _textMesh_BallCount->text(_strBuilder);
}

// Centres the label under the launcher but keeps it inside the stage. Call it after the text and
// the start position are set, as it depends on both.
void Shooter::PositionBallCountLabel()
{
    const float halfStage = static_cast<float>(InGameController::_CurrentStageWidth()) / 2;
    const float width = _textMesh_BallCount->MeasureWidth() * _textMesh_BallCount->transform().localScale().x;
    // std::clamp needs its lower bound not to exceed the upper. On a stage 8 wide, a label 2 wide
    // may sit from -3 to 3; one 10 wide is treated as 8 wide and stays at 0.
    const float halfLabel = std::min(width / 2, halfStage);
    const float x = std::clamp(_turnStartPosition.x, halfLabel - halfStage, halfStage - halfLabel);
    const float y = TallScreen() ? -0.5f : -0.25f;
    _textMesh_BallCount->transform().localPosition({ x, y, _textMesh_BallCount->transform().localPosition().z });
}

void Shooter::SpeedMode(bool isActive)
{
    FindModeButtons();
    _ballSpeed = isActive ? SpeedMode_Config::ActiveValue : SpeedMode_Config::InactiveValue;
    PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActiveSpeedMode, isActive ? 1 : 0);
    if (_speedModeComponent)
        _speedModeComponent->SetMode(isActive);
}

void Shooter::PowerMode(bool isActive)
{
    FindModeButtons();
    PreferenceStore& prefs = PreferenceStore::Instance();
    if (isActive) {
        // The old value must be read before it is overwritten below, so the fade plays when the
        // mode turns on and not when it is set again.
        if (prefs.GetInt(PlayerPrefs_Config::ActivePowerMode, 0) == 0)
            StartBallColorFade(true);
        prefs.SetInt(PlayerPrefs_Config::ActivePowerMode, 1);
    } else {
        prefs.SetInt(PlayerPrefs_Config::ActivePowerMode, 0);
    }
    if (_powerModeComponent)
        _powerModeComponent->SetMode(isActive);
}

// Applies the stored modes at startup. Without stored values speed mode is on and power mode is
// off.
void Shooter::InitSpeedAndPowerMode()
{
    const PreferenceStore& prefs = PreferenceStore::Instance();
    const bool speed = prefs.GetInt(PlayerPrefs_Config::ActiveSpeedMode, 1) != 0;
    const bool power = prefs.GetInt(PlayerPrefs_Config::ActivePowerMode, 0) == 1;
    SpeedMode(speed);
    PowerMode(power);
    // PowerMode finds the preference already set and skips its fade, so the fade is started here.
    if (power)
        StartBallColorFade(true);
}

void Shooter::StartBallColorFade(bool isPowermode)
{
    // Two fades at once would overwrite each other's colours on the same markers and labels.
    _handle_SetBallColor.Stop();
    _handle_SetBallColor = Scheduler::Start(*this, SetBallColor(isPowermode));
    if (PowerModeParticleSystem)
        PowerModeParticleSystem->Play();
}

FrameTask Shooter::SetBallColor(bool isPowermode)
{
    const Color start = Color::White();
    const Color end = isPowermode ? ColorConfigs::_Color_PowerBall : ColorConfigs::_Color_Ball;
    constexpr float kDuration = 1.6f;
    auto apply = [this](const Color& color) {
        // The markers' materials are shared handles: recolouring a copy recolours the marker.
        Material startMaterial = _renderer_StartBall->material();
        startMaterial.color(color);
        Material endMaterial = _renderer_EndBall->material();
        endMaterial.color(color);
        _textMesh_BallAdd->color(color);
        _textMesh_BallCount->color(color);
    };
    for (float elapsed = 0; elapsed < kDuration; elapsed += Time::deltaTime()) {
        apply(Color::Lerp(start, end, Mathf::Clamp01(elapsed / kDuration)));
        co_await NextStep {};
    }
    apply(end);
}

void Shooter::Direct_GameOver()
{
    _transform_StartBall->gameObject().SetActive(false);
    _textMesh_BallCount->gameObject().SetActive(false);

    // Private copies, so fading them leaves the shared break-effect materials as they are. All
    // pieces use the same two copies, and one colour change reaches the whole burst.
    Material modelMat = MaterialHolder::_Material_BreakEffect.CopyWithColor(ColorConfigs::_Color_Ball);
    Material shadowMat = MaterialHolder::_Material_BreakEffect_Shadow.CopyWithColor(ColorConfigs::_Color_Ball_Shadow);

    std::vector<BrickBreakEffect*> pieces;
    pieces.reserve(kBurstPieces);
    // Lies below the launcher, so the pieces fan upwards instead of flying out in a circle. With
    // the launcher one radius up and the ring half a radius wide, directions stay within 30
    // degrees of vertical, plus up to 15 of random spread.
    const Vector2 pushPoint { _turnStartPosition.x, 0 };
    Random& random = Random::Shared();
    for (int i = 0; i < kBurstPieces; ++i) {
        BrickBreakEffect* piece = ObjectPoolHolder::GetObject<BrickBreakEffect>(transform());
        // An exhausted pool just makes a thinner burst.
        if (!piece)
            continue;
        piece->Initialize();
        piece->SetScale({ 0.4f * kRadius, 0.4f * kRadius, 0.4f * kRadius });
        piece->SetMaterial(modelMat, shadowMat);
        const float around = 15.0f * static_cast<float>(i) * Mathf::Deg2Rad;
        const Vector3 at = _turnStartPosition + Vector3 { std::cos(around), std::sin(around), 0 } * (0.5f * kRadius);
        piece->transform().position(at);
        piece->gameObject().SetActive(true);
        // Lets ResetCommon return the pieces to the pool if the animation is cut short.
        _breakEffect_List.push_back(piece);
        pieces.push_back(piece);

        const float m = random.Range(-1.0f, 1.0f);
        const float n = random.Range(-1.0f, 1.0f);
        const float direction = (Calculator::XYMeter2Angle(at.xy() - pushPoint) + 15.0f * n) * Mathf::Deg2Rad;
        // The random part varies the force between 108 and 132.
        piece->AddForce(Vector2 { std::cos(direction), std::sin(direction) } * (120.0f + 12.0f * m), pushPoint);
    }
    _thread_GameOver.Start(Thread_GameOver(std::move(pieces), modelMat, shadowMat));
}

// Grows the pieces from scale 1 to 2 while they brighten, then shrinks them to 0.5 as they fade
// out. The vector is taken by value so that it lives as long as the coroutine, which scaleAll
// relies on when it refers to it after a pause.
FrameTask Shooter::Thread_GameOver(std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat)
{
    constexpr float kPeak = 0.75f;
    constexpr float kTotal = 1.5f;
    const Color start = modelMat.color();
    const Color peak = ColorConfigs::GetColor_From_HCL(
        ColorConfigs::_Hue_Ball, ColorConfigs::_Chroma_Brick_Max, ColorConfigs::_Luma_Brick_Max);
    const Color end = ColorConfigs::GetColor_From_HCL(
        ColorConfigs::_Hue_Ball, ColorConfigs::_Chroma_Brick_Min, ColorConfigs::_Luma_Brick_Min)
                          .WithAlpha(0);
    const Color shadowPeak = shadowMat.color();
    const Color shadowEnd = shadowPeak.WithAlpha(0);
    auto scaleAll = [&pieces](float s) {
        for (BrickBreakEffect* piece : pieces)
            piece->transform().localScale({ s, s, s });
    };

    float elapsed = 0;
    for (; elapsed < kPeak; elapsed += Time::deltaTime()) {
        const float u = Mathf::Clamp01(CurveHolder::_DeAcceleratedRising().Evaluate(elapsed / kPeak));
        modelMat.color(Color::Lerp(start, peak, u));
        scaleAll(Mathf::Lerp(1, 2, u));
        co_await NextStep {};
    }
    // Carries on with the same elapsed time, so any overshoot of the first phase is kept: at 0.9 s
    // the second phase is at 0.15 / 0.75 = 0.2.
    for (; elapsed < kTotal; elapsed += Time::deltaTime()) {
        const float v
            = Mathf::Clamp01(CurveHolder::_AcceleratedRising().Evaluate((elapsed - kPeak) / (kTotal - kPeak)));
        modelMat.color(Color::Lerp(peak, end, v));
        shadowMat.color(Color::Lerp(shadowPeak, shadowEnd, v));
        scaleAll(Mathf::Lerp(2, 0.5f, v));
        co_await NextStep {};
    }

    // Taken off the shared list before going back to the pool, or a later ResetCommon would return
    // the same pieces again.
    for (BrickBreakEffect* piece : pieces)
        std::erase(_breakEffect_List, piece);
    ObjectPoolHolder::PutObjectList(pieces);
}
