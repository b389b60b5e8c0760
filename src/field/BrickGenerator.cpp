/*
 * Runs the field of bricks and pickups: it spawns a row each turn, moves everything down, turns
 * breaks into flying pieces and restores a saved field. Initialize comes first and Reset before
 * each use of the field; SetNewTurn only starts a task, and FrameStep advances it along with the
 * pulse, the hit flashes and the shatter effects. Hits arrive through callbacks inside physics
 * contacts, which just record an effect and move the object between lists; FrameStep later builds
 * the pieces. Row layout draws from its own random stream, which is saved by turn so that a
 * continued game goes on with the same rows.
 */
#include "field/BrickGenerator.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickBreakEffect.h"
#include "field/FieldEase.h"
#include "field/LayoutSeeds.h"
#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/storage/PreferenceStore.h"
#include "store/GameStatus.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/ColorConfigs.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"

#include <algorithm>
#include <cmath>

BrickGenerator* BrickGenerator::_instance = nullptr;
// The layout stream. It runs from the fixed seed 1 until StartLayout or ContinueLayout replaces
// it. Effects draw from Random::Shared() instead, so the number of pieces thrown never changes the
// rows to come.
Random BrickGenerator::_random { 1 };

namespace {
constexpr Vector3 kBrickScale { 2.9f, 1.9f, 0.9f };
// Slightly larger than the resting scale: a new brick grows past its size and settles back.
constexpr Vector3 kBrickPopScale { 3.0f, 2.0f, 1.0f };
constexpr float kPopSeconds = 0.25f;
// Of the 0.25 seconds, the first 0.2 grow the block and the last 0.05 shrink it to its resting
// size.
constexpr float kPopSwitch = 0.2f;
constexpr float kPickUpPopScale = 1.1f;
constexpr float kMoveSeconds = 0.3f;
// The first 0.2 seconds drop the field one and a half rows, the remaining 0.1 bring it back up
// half a row.
constexpr float kMoveSwitch = 0.2f;
constexpr float kGameOverMoveSeconds = 0.25f;
constexpr float kPulsePeriod = 1.0f;
constexpr int kPickUpPieces = 24;
// A brick's break in power mode: 9 x 6 pieces.
constexpr std::size_t kMostPieces = 54;

float MaxRingScale() { return 4 * InGameController::_BallRadius(); }

bool IsPowerMode() { return PreferenceStore::Instance().GetInt(PlayerPrefs_Config::ActivePowerMode, 0) == 1; }

// The direction from `from` to `to` turned by `turnDegrees`, times `strength`.
Vector2 PushFrom(Vector3 from, Vector3 to, float turnDegrees, float strength)
{
    // Works in degrees because the turn is given so. From (0, 0) to (0, 1) is 90 degrees; with a
    // turn of 30 the push points at 120, about (-0.5, 0.87). If both points are the same, atan2
    // gives 0 and the push goes along +x before the turn.
    const float angle = std::atan2(to.y - from.y, to.x - from.x) * Mathf::Rad2Deg + turnDegrees;
    return Vector2 { std::cos(angle * Mathf::Deg2Rad), std::sin(angle * Mathf::Deg2Rad) } * strength;
}
} // namespace

BrickGenerator::BrickGenerator(GameObject& owner)
    : Component(owner)
{
}

BrickGenerator::~BrickGenerator()
{
    // A newer generator may have registered itself already; its entry must survive the end of this
    // one.
    if (_instance == this)
        _instance = nullptr;
}

void BrickGenerator::Initialize()
{
    _instance = this;
    if (!_transform)
        _transform = &transform();
    // Each game's row layout draws from its own stream, seeded from the run's source so that a
    // seed reproduces a game.
    LayoutSeeds::Instance().BeginRun();
    // Room for a full field, so that breaks and pickups inside physics contacts never allocate.
    constexpr std::size_t kFieldCells = 64;
    _brick_List.reserve(kFieldCells);
    _brick_Expired_List.reserve(kFieldCells);
    _pickUp_List.reserve(kFieldCells);
    _pendingEffects.reserve(kFieldCells);
    _breakEffect_List.reserve(ObjectPoolHolder::kPrefillBreakEffects);
    _sparePieceLists.reserve(kFieldCells);
    _thread_BreakEffect_List.Reserve(kFieldCells);
    _spareMaterials.reserve(2 * kFieldCells);
    // A field's worth of breaks at once finds its lists and materials ready.
    while (_sparePieceLists.size() < kFieldCells)
        _sparePieceLists.emplace_back().reserve(kMostPieces);
    // Each effect takes two materials, one for the models and one for the shadows, so 64 cells
    // need 128.
    while (_spareMaterials.size() < 2 * kFieldCells)
        _spareMaterials.emplace_back(Color {});
    // Pieces are moved under the generator while they fly.
    _transform->gameObject().ReserveChildren(
        ObjectPoolHolder::kPrefillBreakEffects + ObjectPoolHolder::kReserveBreakEffects);
    for (auto* list : { &_newRow.bricks, &_fieldMove.bricks })
        list->reserve(kFieldCells);
    for (auto* list : { &_newRow.pickUps, &_fieldMove.pickUps })
        list->reserve(kFieldCells);
    _fieldMove.brickPaths.reserve(kFieldCells);
    _fieldMove.pickUpPaths.reserve(kFieldCells);
}

Vector3 BrickGenerator::CellPosition(int column, int row)
{
    // Gives the centre of a cell, with x measured from the middle of the stage and rows counted
    // upwards from y = 0. On a stage 18 wide with cells of 3 x 2, column 0 lies at x = -7.5 and
    // row 0 at y = 1.
    const float w = InGameController::_BrickWidth();
    const float h = InGameController::_BrickHeight();
    const float half = InGameController::_CurrentStageWidth() / 2.0f;
    return { -half + w / 2 + w * static_cast<float>(column), h / 2 + h * static_cast<float>(row), 0 };
}

int BrickGenerator::CountFor(int turn, float r)
{
    // Running totals of the chances for 1 to 5 bricks; the first total above r decides. At turn 10
    // they are 1/3, 2/3 and 1, so r = 0.5 gives 2 bricks. An entry left at 0 can never exceed r,
    // which drops that count from the draw. Each branch begins where the one before it ends, so
    // the odds shift without a jump.
    float c[5] = { 0, 0, 0, 0, 0 };
    const auto ramp = [](int n, int from, int length) {
        return Mathf::Clamp01(static_cast<float>(n - from) / static_cast<float>(length));
    };
    if (turn <= 5) {
        c[0] = 0.5f;
        c[1] = 1;
    } else if (turn <= 10) {
        const float t = ramp(turn, 5, 5);
        c[0] = 0.5f - 0.16666666f * t;
        c[1] = 2 * c[0];
        c[2] = 1;
    } else if (turn <= 20) {
        // Single bricks fade out while rows of four come in. At turn 15, t is 0.5 and the totals
        // are about 0.167, 0.533, 0.9 and 1; at turn 20 the first has reached 0.
        const float t = ramp(turn, 10, 10);
        c[0] = 0.33333334f * (1 - t);
        c[1] = c[0] + 0.33333334f + 0.06666666f * t;
        c[2] = c[1] + 0.33333334f + 0.06666666f * t;
        c[3] = 1;
    } else if (turn <= 50) {
        const float t = ramp(turn, 20, 30);
        c[1] = 0.4f - 0.075f * t;
        c[2] = 2 * c[1];
        c[3] = c[2] + 0.2f + 0.025f * t;
        c[4] = 1;
    } else if (turn <= 100) {
        const float t = ramp(turn, 50, 50);
        c[1] = 0.325f - 0.075f * t;
        c[2] = 2 * c[1];
        c[3] = c[2] + 0.225f + 0.025f * t;
        c[4] = 1;
    } else if (turn <= 300) {
        c[1] = 0.25f;
        c[2] = 0.5f;
        c[3] = 0.75f;
        c[4] = 1;
    } else if (turn <= 1000) {
        // Rows of two fade out here. At turn 650 the totals are 0.125, 0.45, 0.75 and 1; the 0.75
        // holds through the whole ramp, so rows of five keep their quarter.
        const float t = ramp(turn, 300, 700);
        c[1] = 0.25f - 0.25f * t;
        c[2] = c[1] + 0.25f + 0.15f * t;
        c[3] = c[2] + 0.25f + 0.1f * t;
        c[4] = 1;
    } else {
        c[2] = 0.4f;
        c[3] = 0.75f;
        c[4] = 1;
    }
    for (int k = 0; k < 5; ++k)
        if (c[k] > r)
            return k + 1;
    // Reached when r is exactly 1, since the last total is 1 and the comparison is strict. A draw
    // of 4294967295 / 4294967296 rounds to that in single precision.
    return 3;
}

void BrickGenerator::StartLayout(std::uint64_t seed)
{
    _random = Random(seed);
    _layoutSeed = seed;
    // Records the stream's starting point as turn 0, so that the first SaveLayout has an earlier
    // entry to pass on.
    _savedLayout = { 0, seed, _random.state() };
}

void BrickGenerator::ContinueLayout(std::int32_t turn)
{
    const std::optional<LayoutStreamFile::Entry> saved = LayoutStreamFile::Load(turn);
    if (!saved) {
        Log::Warning("BrickGenerator.ContinueLayout() / no layout stream saved for turn " + std::to_string(turn)
            + "; the game goes on with a new one");
        StartLayout(LayoutSeeds::Instance().NextGameSeed());
        return;
    }
    // Restores the generator's state itself, not just its seed, so the next row is the one the
    // interrupted game would have drawn.
    _random = Random::FromState(saved->state);
    _layoutSeed = saved->seed;
    _savedLayout = *saved;
}

void BrickGenerator::SaveLayout(std::int32_t turn)
{
    const LayoutStreamFile::Entry latest { turn, _layoutSeed, _random.state() };
    // The previous save is passed along with the new one, so a game status that is one save behind
    // can still be matched by its turn. If the previous entry has another seed, it belongs to a
    // different stream, and the new entry fills both places.
    LayoutStreamFile::Save(_savedLayout.seed == _layoutSeed ? _savedLayout : latest, latest);
    _savedLayout = latest;
}

int BrickGenerator::GetCreateCount()
{
    // A uniform double in [0, 1), rounded to single precision (which may give exactly 1).
    const double u = static_cast<double>(_random.NextUInt()) / 4294967296.0;
    return CountFor(InGameController::_CurrentTurn(), static_cast<float>(u));
}

void BrickGenerator::Reset()
{
    _IsGameOver = false;
    // Objects go back to the pool before the lists are cleared, as these pointers are how the
    // generator finds them.
    ObjectPoolHolder::PutObjectList(_brick_List);
    ObjectPoolHolder::PutObjectList(_brick_Expired_List);
    ObjectPoolHolder::PutObjectList(_pickUp_List);
    ObjectPoolHolder::PutObjectList(_breakEffect_List);
    _brick_List.clear();
    _brick_Expired_List.clear();
    _pickUp_List.clear();
    _breakEffect_List.clear();
    _pendingEffects.clear();
    _thread_SetNewTurn.Reset();
    // Running effects hold pointers to pieces that have just gone back to the pool, so they must
    // end here, or they would go on scaling pieces that others may have taken.
    _thread_BreakEffect_List.Clear();
    // The pulse starts on an empty field and reads the pickup list anew at each step, so pickups
    // spawned later join in.
    _thread_PickUpPumping.Start(Thread_PickUpPumping());
}

void BrickGenerator::SetNewTurn(std::function<void()> endCallback)
{
    // Nothing moves yet: FrameStep advances the task, and the end action belongs to its
    // completion.
    _thread_SetNewTurn.Start(Thread_SetNewTurn(), std::move(endCallback));
}

FrameTask BrickGenerator::Thread_SetNewTurn()
{
    const int turn = InGameController::_CurrentTurn();
    // The new bricks' durability is the turn number, but at least 1: a brick at 0 counts as broken
    // and would let balls through.
    SpawnRow(std::max(turn, 1));
    co_await Thread_PopIn();
    PrepareMoveDown(turn);
    // With nothing on the field, as when the pool supplied no objects, the turn ends without a
    // move.
    if (_fieldMove.bricks.empty() && _fieldMove.pickUps.empty())
        co_return;
    if (_fieldMove.reachesLimit)
        co_await Thread_SinkToLimit();
    else
        co_await Thread_MoveDownOneRow();
}

void BrickGenerator::SpawnRow(int durability)
{
    static_assert(std::tuple_size_v<ColumnMarks> == InGameController::_BrickCount_Width());
    const int columns = InGameController::_BrickCount_Width();
    // The order of draws is part of the layout: the count, then the brick columns, then the pickup
    // column. All are made before the first spawn, so a pool that runs short cannot shift the
    // stream.
    const int k = GetCreateCount();
    ColumnMarks hasBrick {};
    ColumnMarks hasPickUp {};
    MarkColumns(hasBrick, k, hasPickUp);
    // One pickup as long as a column is free. If the bricks fill the row, columns - k is 0 and
    // none is placed, which also keeps MarkColumns from searching for a free column that does not
    // exist.
    MarkColumns(hasPickUp, columns < k + 1 ? columns - k : 1, hasBrick);

    NewRow& row = _newRow;
    row.bricks.clear();
    row.pickUps.clear();
    for (int c = 0; c < columns; ++c)
        if (hasBrick[static_cast<std::size_t>(c)])
            if (Brick* brick = SpawnBrick(c, kSpawnRow, durability))
                row.bricks.push_back(brick);
    for (int c = 0; c < columns; ++c)
        if (hasPickUp[static_cast<std::size_t>(c)])
            if (BallPickUp* pickUp = SpawnPickUp(c, kSpawnRow))
                row.pickUps.push_back(pickUp);
}

void BrickGenerator::MarkColumns(ColumnMarks& marks, int count, const ColumnMarks& taken)
{
    const int columns = static_cast<int>(marks.size());
    // Draws until enough new columns are found; a column already marked or taken is drawn again.
    // For a count of 2, draws of 3, 3 and 5 mark columns 3 and 5. The count must not exceed the
    // free columns, or the loop never ends.
    for (int marked = 0; marked < count;) {
        const auto c = static_cast<std::size_t>(_random.Range(0, columns));
        if (!marks[c] && !taken[c]) {
            marks[c] = true;
            ++marked;
        }
    }
}

Brick* BrickGenerator::SpawnBrick(int column, int row, int hp)
{
    Brick* brick = ObjectPoolHolder::GetObject<Brick>(*_transform);
    if (!brick)
        return nullptr;
    // The callback holds a pointer to this generator, so the generator must outlive any brick that
    // can still be hit.
    brick->Initialize(column, row, hp, [this](Brick& b, Vector3 p) { Callback_Destroyed(b, p); });
    brick->SetScale(kBrickScale);
    brick->_transform->localPosition(CellPosition(column, row));
    // Activated last, once the reused brick has its new cell, durability and place.
    brick->gameObject().SetActive(true);
    _brick_List.push_back(brick);
    return brick;
}

BallPickUp* BrickGenerator::SpawnPickUp(int column, int row)
{
    BallPickUp* pickUp = ObjectPoolHolder::GetObject<BallPickUp>(*_transform);
    if (!pickUp)
        return nullptr;
    // Also sets a new callback on reuse. Unlike a brick, a collected pickup goes back to the pool
    // within that callback.
    pickUp->Initialize(column, row, [this](BallPickUp& u, Vector3 p) { CallBack_PickUp(u, p); });
    pickUp->_transform->localPosition(CellPosition(column, row));
    pickUp->gameObject().SetActive(true);
    _pickUp_List.push_back(pickUp);
    return pickUp;
}

FrameTask BrickGenerator::Thread_PopIn()
{
    const std::vector<Brick*>& bricks = _newRow.bricks;
    const std::vector<BallPickUp*>& pickUps = _newRow.pickUps;
    // The new row stays in _newRow until the next SpawnRow, so the lists hold still across the
    // suspended steps.
    for (float elapsed = 0; elapsed < kPopSeconds; elapsed += Time::deltaTime()) {
        Vector3 brickScale;
        float pickUpScale;
        if (elapsed < kPopSwitch) {
            const float t = FieldEase::Decelerated(elapsed / kPopSwitch);
            brickScale = kBrickPopScale * t;
            pickUpScale = kPickUpPopScale * t;
        } else {
            const float t = FieldEase::Accelerated((elapsed - kPopSwitch) / (kPopSeconds - kPopSwitch));
            brickScale = Vector3::Lerp(kBrickPopScale, kBrickScale, t);
            pickUpScale = kPickUpPopScale + (1 - kPickUpPopScale) * t;
        }
        for (Brick* brick : bricks) {
            // Only the model grows here; the collider and the shadow get their size from SetScale
            // at the end.
            brick->_transform_Model->localScale(brickScale);
            // The number follows the block's height: at the peak of 2.0 against 1.9 it is about
            // 1.05 times its normal size.
            brick->SetNumberScale(brickScale.y / kBrickScale.y);
        }
        for (BallPickUp* pickUp : pickUps)
            pickUp->_transform->localScale({ pickUpScale, pickUpScale, pickUpScale });
        co_await NextStep {};
    }
    // The loop ends on the first step past the time limit without drawing it, so the exact resting
    // sizes are set here whatever the frame rate was.
    for (Brick* brick : bricks) {
        brick->SetScale(kBrickScale);
        brick->SetNumberScale(1);
    }
    for (BallPickUp* pickUp : pickUps)
        pickUp->_transform->localScale({ 1, 1, 1 });
}

void BrickGenerator::PrepareMoveDown(int turn)
{
    // Nothing on the field may be hit while it moves.
    FieldMove& move = _fieldMove;
    // The move works on copies of the lists, paired by index with the paths built below. The
    // vectors were reserved in Initialize and are reused each turn.
    move.bricks.assign(_brick_List.begin(), _brick_List.end());
    move.pickUps.assign(_pickUp_List.begin(), _pickUp_List.end());
    move.brickPaths.clear();
    move.pickUpPaths.clear();
    move.reachesLimit = false;
    const Vector3 oneRow { 0, InGameController::_BrickHeight(), 0 };
    // With rows 2 high, a start at y = 17 ends at 15 and overshoots to 14. The colours are left
    // empty here; only bricks fill them in.
    const auto pathFrom = [&oneRow](Vector3 start) {
        return FieldMove::Path { start, start - oneRow, start - oneRow * 1.5f, {}, {} };
    };
    for (Brick* brick : move.bricks) {
        brick->_collider->enabled(false);
        FieldMove::Path path = pathFrom(brick->_transform->localPosition());
        path.startColor = brick->ModelColor();
        // A brick's colour depends on the turn as well as its durability, so even a brick that was
        // not hit changes shade as it moves.
        path.endColor = Brick::ModelColorFor(brick->_HP(), turn);
        move.brickPaths.push_back(path);
    }
    for (BallPickUp* pickUp : move.pickUps) {
        pickUp->_collider->enabled(false);
        move.pickUpPaths.push_back(pathFrom(pickUp->_transform->localPosition()));
    }
    for (Brick* brick : move.bricks) {
        // The stored row drops at once, while the picture follows over the next frames. A brick
        // going from row 1 to row 0 has reached the limit; a pickup doing the same does not end
        // the game.
        brick->_locationY(brick->_locationY() - 1);
        move.reachesLimit = move.reachesLimit || brick->_locationY() < 1;
    }
    for (BallPickUp* pickUp : move.pickUps)
        pickUp->_locationY(pickUp->_locationY() - 1);
}

void BrickGenerator::PlaceAlong(
    const FieldMove& move, Vector3 FieldMove::Path::*from, Vector3 FieldMove::Path::*to, float t)
{
    // The two member pointers choose the leg of the path, so one loop serves the drop, the way
    // back and the final sink. A brick and its path share an index, so neither list may change
    // during a move.
    for (std::size_t i = 0; i < move.bricks.size(); ++i)
        move.bricks[i]->_transform->localPosition(Vector3::Lerp(move.brickPaths[i].*from, move.brickPaths[i].*to, t));
    for (std::size_t i = 0; i < move.pickUps.size(); ++i)
        move.pickUps[i]->_transform->localPosition(
            Vector3::Lerp(move.pickUpPaths[i].*from, move.pickUpPaths[i].*to, t));
}

void BrickGenerator::ShadeAlong(const FieldMove& move, float t)
{
    for (std::size_t i = 0; i < move.bricks.size(); ++i)
        move.bricks[i]->SetModelColor(Color::Lerp(move.brickPaths[i].startColor, move.brickPaths[i].endColor, t));
}

void BrickGenerator::SettleMove(const FieldMove& move)
{
    // Puts everything exactly on its end point, since the last step drawn falls short of it, and
    // turns the colliders back on. Without this, balls would go on passing through the field.
    for (std::size_t i = 0; i < move.bricks.size(); ++i) {
        move.bricks[i]->_transform->localPosition(move.brickPaths[i].end);
        move.bricks[i]->Refresh();
        move.bricks[i]->_collider->enabled(true);
    }
    for (std::size_t i = 0; i < move.pickUps.size(); ++i) {
        move.pickUps[i]->_transform->localPosition(move.pickUpPaths[i].end);
        move.pickUps[i]->_collider->enabled(true);
    }
}

FrameTask BrickGenerator::Thread_SinkToLimit()
{
    const FieldMove& move = _fieldMove;
    using Path = FieldMove::Path;
    for (float elapsed = 0; elapsed < kGameOverMoveSeconds; elapsed += Time::deltaTime()) {
        const float t = elapsed / kGameOverMoveSeconds;
        // Goes straight to the end point with no overshoot; squaring t before easing makes the
        // start slower still.
        PlaceAlong(move, &Path::start, &Path::end, FieldEase::Accelerated(t * t));
        ShadeAlong(move, FieldEase::Decelerated(t));
        co_await NextStep {};
    }
    // Set before the task finishes, so that the end action given to SetNewTurn already sees the
    // game as over.
    _IsGameOver = true;
    SettleMove(move);
}

FrameTask BrickGenerator::Thread_MoveDownOneRow()
{
    const FieldMove& move = _fieldMove;
    using Path = FieldMove::Path;
    for (float elapsed = 0; elapsed < kMoveSeconds; elapsed += Time::deltaTime()) {
        // The colour change is completed during the drop; the short way back up only moves things.
        if (elapsed < kMoveSwitch) {
            const float t = FieldEase::Decelerated(elapsed / kMoveSwitch);
            PlaceAlong(move, &Path::start, &Path::overshoot, t);
            ShadeAlong(move, t);
        } else {
            const float t = FieldEase::Accelerated((elapsed - kMoveSwitch) / (kMoveSeconds - kMoveSwitch));
            PlaceAlong(move, &Path::overshoot, &Path::end, t);
        }
        co_await NextStep {};
    }
    SettleMove(move);
}

void BrickGenerator::Continue()
{
    const auto* status = InGameController::_instance ? InGameController::_instance->_status.get() : nullptr;
    if (!status)
        return;
    bool reachedBottom = false;
    // A saved record was checked on load: in the grid, a durability of at least 1, no null entry.
    if (status->_brickData_List) {
        for (const auto& saved : *status->_brickData_List) {
            // The same limit as in PrepareMoveDown: row 0 or lower ends the game. It is checked
            // before spawning, so a brick the pool cannot supply still counts.
            reachedBottom = reachedBottom || saved->_locationY <= 0;
            if (Brick* brick = SpawnBrick(saved->_locationX, saved->_locationY, saved->_hp)) {
                // A restored brick goes through no move, so what SettleMove would do for it,
                // enabling the collider and refreshing the look, is done here.
                brick->_collider->enabled(true);
                brick->Refresh();
            }
        }
    }
    if (status->_pickUpData_List) {
        for (const auto& saved : *status->_pickUpData_List) {
            if (BallPickUp* pickUp = SpawnPickUp(saved->_locationX, saved->_locationY))
                pickUp->_collider->enabled(true);
        }
    }
    _IsGameOver = reachedBottom;
}

void BrickGenerator::Callback_Destroyed(Brick& brick, Vector3 impactPosition)
{
    // A brick is listed while it is in play, so a second report of the same break finds nothing
    // and adds no second effect.
    const auto listed = std::find(_brick_List.begin(), _brick_List.end(), &brick);
    if (listed == _brick_List.end())
        return;
    // Copies all that the shattering needs, because the brick may be reused before the pieces are
    // built.
    _pendingEffects.push_back(PendingEffect { false, brick._transform->localPosition(), impactPosition,
        brick._transform_Model->localScale(), brick.ModelColor(), brick.ShadowColor() });
    _brick_List.erase(listed);
    // The brick is still handling the contact that broke it, so it waits in this list until
    // FrameStep returns it to the pool.
    _brick_Expired_List.push_back(&brick);
}

void BrickGenerator::CallBack_PickUp(BallPickUp& pickUp, Vector3 impactPosition)
{
    const auto listed = std::find(_pickUp_List.begin(), _pickUp_List.end(), &pickUp);
    if (listed == _pickUp_List.end())
        return;
    // Must come before PutObject below: the position and ring scale are read while the pickup
    // still belongs to the field.
    _pendingEffects.push_back(PendingEffect { true, pickUp._transform->localPosition(), impactPosition,
        pickUp._transform_Outer->localScale(), ColorConfigs::_Color_PickUp, ColorConfigs::_Color_PickUp_Shadow });
    _pickUp_List.erase(listed);
    ObjectPoolHolder::PutObject<BallPickUp>(pickUp.gameObject());
}

void BrickGenerator::PushPiece(BrickBreakEffect& piece, Vector3 impactPosition, float forceScale, Vector2 forcePoint)
{
    const float r1 = Random::Shared().Range(-1.0f, 1.0f);
    const float r2 = Random::Shared().Range(-1.0f, 1.0f);
    // Pushes the piece away from the impact, up to 30 degrees to either side, with a strength of
    // 108 to 132 before scaling. The piece must already be in place, as its position gives the
    // direction.
    const Vector2 force = PushFrom(impactPosition, piece._transform->localPosition(), 30 * r2, 120 + 12 * r1);
    piece.AddForce(force * forceScale, forcePoint);
}

void BrickGenerator::CreateBreakEffect_Brick(const PendingEffect& effect)
{
    const bool power = IsPowerMode();
    // Makes 6 x 4 = 24 pieces, or 9 x 6 = 54 in power mode. The latter is what kMostPieces
    // reserves for, so a larger grid needs that constant raised too.
    const int columns = power ? 9 : 6;
    const int rows = power ? 6 : 4;
    const float width = effect.modelScale.x;
    const float height = effect.modelScale.y;
    const Vector3 pieceSize { width / static_cast<float>(columns), height / static_cast<float>(rows), 0 };
    // All pieces of one shattering share this pair, so the effect task fades them by changing two
    // colours. Each effect needs its own pair, or two breaks would overwrite each other's fade.
    Material modelMat = TakeMaterial(MaterialHolder::_Material_BreakEffect, effect.modelColor);
    Material shadowMat = TakeMaterial(MaterialHolder::_Material_BreakEffect_Shadow, effect.shadowColor);
    const float forceScale = power ? 5.0f : 1.0f;
    const Vector2 forcePoint = effect.impactPosition.xy() * forceScale;

    std::vector<BrickBreakEffect*> pieces = TakePieceList(static_cast<std::size_t>(columns * rows));
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            BrickBreakEffect* piece = ObjectPoolHolder::GetObject<BrickBreakEffect>(*_transform);
            // When the pool has no piece left, the effect goes on with fewer.
            if (!piece)
                continue;
            piece->Initialize();
            piece->SetScale(pieceSize);
            piece->SetMaterial(modelMat, shadowMat);
            // Lays the pieces where the block was, columns from the left and rows from the top.
            // For a block 2.9 wide in 6 columns a piece is about 0.483 wide, and the first centre
            // lies about 1.208 left of the middle.
            piece->_transform->localPosition(effect.position
                + Vector3 { -(width - pieceSize.x) / 2 + pieceSize.x * static_cast<float>(i),
                    (height - pieceSize.y) / 2 - pieceSize.y * static_cast<float>(j), 0 });
            piece->gameObject().SetActive(true);
            _breakEffect_List.push_back(piece);
            pieces.push_back(piece);
            PushPiece(*piece, effect.impactPosition, forceScale, forcePoint);
        }
    }
    _thread_BreakEffect_List.Add(Thread_BrickEffect(std::move(pieces), modelMat, shadowMat));
}

void BrickGenerator::CreateBreakEffect_PickUp(const PendingEffect& effect)
{
    // Half the ring's scale at the moment of pickup, so the pieces match the pulse. With a ring of
    // 2, a is 1 and a piece 0.25; centred at 0.875, it reaches from 0.75 to 1, flush with the
    // outer edge.
    const float a = effect.modelScale.x / 2;
    const float edge = 0.25f * a;
    Material modelMat = TakeMaterial(MaterialHolder::_Material_BreakEffect, effect.modelColor);
    Material shadowMat = TakeMaterial(MaterialHolder::_Material_BreakEffect_Shadow, effect.shadowColor);

    std::vector<BrickBreakEffect*> pieces = TakePieceList(kPickUpPieces);
    for (int i = 0; i < kPickUpPieces; ++i) {
        BrickBreakEffect* piece = ObjectPoolHolder::GetObject<BrickBreakEffect>(*_transform);
        if (!piece)
            continue;
        // The 24 pieces stand 15 degrees apart around the ring.
        const float angle = static_cast<float>(i) * (360.0f / kPickUpPieces) * Mathf::Deg2Rad;
        piece->Initialize();
        piece->SetScale({ edge, edge, edge });
        piece->SetMaterial(modelMat, shadowMat);
        piece->_transform->localPosition(
            effect.position + Vector3 { std::cos(angle), std::sin(angle), 0 } * (0.875f * a));
        piece->gameObject().SetActive(true);
        _breakEffect_List.push_back(piece);
        pieces.push_back(piece);
        // Here the force acts at the pickup's centre, not at the point of impact; the impact still
        // sets the direction.
        PushPiece(*piece, effect.impactPosition, 1, effect.position.xy());
    }
    _thread_BreakEffect_List.Add(Thread_PickUpEffect(std::move(pieces), modelMat, shadowMat));
}

void BrickGenerator::EndEffect(std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat)
{
    // Pieces leave the live list before they return to the pool, so that a later Reset does not
    // return them a second time.
    for (BrickBreakEffect* piece : pieces) {
        const auto listed = std::find(_breakEffect_List.begin(), _breakEffect_List.end(), piece);
        if (listed != _breakEffect_List.end())
            _breakEffect_List.erase(listed);
    }
    ObjectPoolHolder::PutObjectList(pieces);
    // Clearing a vector keeps its capacity, which is what makes the list worth storing for the
    // next effect.
    pieces.clear();
    _sparePieceLists.push_back(std::move(pieces));
    _spareMaterials.push_back(std::move(modelMat));
    _spareMaterials.push_back(std::move(shadowMat));
}

std::vector<BrickBreakEffect*> BrickGenerator::TakePieceList(std::size_t count)
{
    std::vector<BrickBreakEffect*> pieces;
    if (!_sparePieceLists.empty()) {
        pieces = std::move(_sparePieceLists.back());
        _sparePieceLists.pop_back();
    }
    // Does nothing for a spare list that already has the room; only a fresh list allocates here.
    pieces.reserve(count);
    return pieces;
}

Material BrickGenerator::TakeMaterial(const Material& source, Color color)
{
    if (_spareMaterials.empty())
        return source.CopyWithColor(color);
    Material material = std::move(_spareMaterials.back());
    _spareMaterials.pop_back();
    // The colour follows Set, so the effect's own colour is the last one applied to a reused
    // material.
    material.Set(source);
    material.color(color);
    return material;
}

FrameTask BrickGenerator::Thread_BrickEffect(
    std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat)
{
    using C = ColorConfigs;
    // A quarter of the way up each range: for 40 to 80 it gives 50.
    const auto quarter = [](float min, float max) { return min + 0.25f * (max - min); };
    const Color pick = C::GetColor_From_HCL(quarter(C::_Hue_Brick_Min, C::_Hue_Brick_Max),
        quarter(C::_Chroma_Brick_Min, C::_Chroma_Brick_Max), quarter(C::_Luma_Brick_Min, C::_Luma_Brick_Max));
    const Color end = C::GetColor_From_HCL(C::_Hue_Brick_Min, C::_Chroma_Brick_Min, C::_Luma_Brick_Min).WithAlpha(0);
    const Color modelStart = modelMat.color();
    const Color shadowStart = shadowMat.color();
    for (float elapsed = 0; elapsed < kEffectSeconds; elapsed += Time::deltaTime()) {
        // Shrinks each piece to half its size over the effect. This is the piece's own transform,
        // so the size that SetScale gave the model is kept as the base.
        const float s = 1 - 0.5f * FieldEase::Accelerated(elapsed / kEffectSeconds);
        for (BrickBreakEffect* piece : pieces)
            piece->_transform->localScale({ s, s, s });
        // The model first turns to the pick colour, then fades out; the shadow keeps its colour
        // until that second part, so both vanish together.
        if (elapsed < kEffectSwitch) {
            modelMat.color(Color::Lerp(modelStart, pick, FieldEase::Decelerated(elapsed / kEffectSwitch)));
        } else {
            const float t = FieldEase::Accelerated((elapsed - kEffectSwitch) / (kEffectSeconds - kEffectSwitch));
            modelMat.color(Color::Lerp(pick, end, t));
            shadowMat.color(Color::Lerp(shadowStart, shadowStart.WithAlpha(0), t));
        }
        co_await NextStep {};
    }
    // Reached only when the effect runs to its end; it hands the pieces, their list and both
    // materials back for reuse.
    EndEffect(std::move(pieces), std::move(modelMat), std::move(shadowMat));
}

FrameTask BrickGenerator::Thread_PickUpEffect(
    std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat)
{
    using C = ColorConfigs;
    const Color pick = C::GetColor_From_HCL(C::_Hue_PickUpBall, C::_Chroma_Brick_Max, C::_Luma_Brick_Max);
    const Color end = C::GetColor_From_HCL(C::_Hue_PickUpBall, C::_Chroma_Brick_Min, C::_Luma_Brick_Min).WithAlpha(0);
    const Color modelStart = modelMat.color();
    const Color shadowStart = shadowMat.color();
    for (float elapsed = 0; elapsed < kEffectSeconds; elapsed += Time::deltaTime()) {
        float s;
        if (elapsed < kEffectSwitch) {
            const float t = FieldEase::Decelerated(elapsed / kEffectSwitch);
            modelMat.color(Color::Lerp(modelStart, pick, t));
            // The pieces first swell from 1 to 2, then shrink by 1.5 to end at 0.5.
            s = 1 + t;
        } else {
            const float t = FieldEase::Accelerated((elapsed - kEffectSwitch) / (kEffectSeconds - kEffectSwitch));
            modelMat.color(Color::Lerp(pick, end, t));
            shadowMat.color(Color::Lerp(shadowStart, shadowStart.WithAlpha(0), t));
            s = 2 - 1.5f * t;
        }
        for (BrickBreakEffect* piece : pieces)
            piece->_transform->localScale({ s, s, s });
        co_await NextStep {};
    }
    EndEffect(std::move(pieces), std::move(modelMat), std::move(shadowMat));
}

void BrickGenerator::SetPickUpRingScale(BallPickUp& pickUp, float scale)
{
    // The ring and its shadow always get the same scale, so the shadow never shows a different
    // phase of the pulse.
    pickUp._transform_Outer->localScale({ scale, scale, scale });
    pickUp._transform_Shadow_Outer->localScale({ scale, scale, scale });
}

FrameTask BrickGenerator::Thread_PickUpPumping()
{
    const float maximum = MaxRingScale();
    // The ring swings between its full scale and two thirds of it, for example between 3 and 2.
    const float minimum = maximum * 2 / 3;
    for (BallPickUp* pickUp : _pickUp_List)
        SetPickUpRingScale(*pickUp, maximum);
    float elapsed = 0;
    while (true) {
        co_await NextStep {};
        // The remainder is carried over, so the rhythm does not drift: 0.98 plus a step of 0.05
        // goes on from 0.03.
        elapsed = std::fmod(elapsed + Time::deltaTime(), kPulsePeriod);
        const float half = kPulsePeriod / 2;
        const float scale = elapsed < half
            ? maximum + (minimum - maximum) * FieldEase::Accelerated(elapsed / half)
            : minimum + (maximum - minimum) * FieldEase::Decelerated((elapsed - half) / half);
        // The list is read again at each step because pickups come and go between steps; one
        // shared clock keeps them all in phase.
        for (BallPickUp* pickUp : _pickUp_List)
            SetPickUpRingScale(*pickUp, scale);
    }
}

void BrickGenerator::GetBottomPickUp_List(std::vector<BallPickUp*>& bottom) const
{
    // The caller's vector is emptied and refilled, so its storage can be reused from call to call.
    bottom.clear();
    for (BallPickUp* pickUp : _pickUp_List)
        if (pickUp->_locationY() <= 1)
            bottom.push_back(pickUp);
}

void BrickGenerator::SetDarkMode()
{
    // Recolours only what is still in play; pieces already flying keep the colours they started
    // with.
    for (Brick* brick : _brick_List)
        brick->Refresh();
    for (BallPickUp* pickUp : _pickUp_List)
        pickUp->SetDarkMode();
}

void BrickGenerator::MakePendingEffects()
{
    // Runs outside the physics contacts that queued these effects, where taking objects from the
    // pool and starting tasks is no problem.
    for (const PendingEffect& effect : _pendingEffects) {
        if (effect.isPickUp)
            CreateBreakEffect_PickUp(effect);
        else
            CreateBreakEffect_Brick(effect);
    }
    _pendingEffects.clear();
}

void BrickGenerator::FrameStep()
{
    _thread_PickUpPumping.Step();
    // Its end action may open the next state, which may reset the generator.
    _thread_SetNewTurn.Step();

    // Comes after the turn task, whose end action may have emptied this list; looping over it
    // earlier would mean stepping bricks that the same frame then puts away.
    for (Brick* brick : _brick_List)
        brick->FrameStep();

    // New effects are added before the effect list is stepped, so a break is shown in the frame
    // that handles it.
    MakePendingEffects();
    _thread_BreakEffect_List.Step();

    // Broken bricks go back to the pool here, once the contacts that broke them are over.
    ObjectPoolHolder::PutObjectList(_brick_Expired_List);
    _brick_Expired_List.clear();
}
