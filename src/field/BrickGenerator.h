#pragma once

#include "platform/core/Random.h"
#include "platform/core/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/TaskList.h"
#include "platform/tasks/TaskSlot.h"
#include "store/LayoutStreamFile.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class BallPickUp;
class Brick;
class BrickBreakEffect;
class Transform;

// Everything that stands on the field: bricks, ball pickups and the pieces of their break
// effects. Opens each turn (new row, field moves down one row), rebuilds a saved field, breaks
// bricks and collects pickups with their effects, and keeps the pickups pulsing.
class BrickGenerator : public Component {
public:
    explicit BrickGenerator(GameObject& owner);
    ~BrickGenerator() override;

    static BrickGenerator* _instance;

    void Initialize();
    // Empties the field and restarts the pickup pulse.
    void Reset();
    // Opens the new turn from the next frame step on; `endCallback` runs once when it is done.
    void SetNewTurn(std::function<void()> endCallback);
    // Rebuilds the field from the in-game controller's saved status, without animation.
    void Continue();
    // A new game's row layout starts its stream from `seed`.
    void StartLayout(std::uint64_t seed);
    // A resumed game goes on with the stream saved at `turn`; without it (a save of an older
    // version) it starts a new one, and logs that.
    void ContinueLayout(std::int32_t turn);
    // The stream as it stands at `turn`, saved beside the game (before "g", see LayoutStreamFile).
    void SaveLayout(std::int32_t turn);
    std::uint64_t LayoutSeed() const { return _layoutSeed; }
    // Bricks in the new row for the current turn.
    int GetCreateCount();
    // The row-size rule: turn n and a uniform draw r in [0, 1] give 1 to 5 bricks.
    static int CountFor(int turn, float r);

    // A brick whose durability reached 0 (or the revive, with impact (0, 0, 0)).
    void Callback_Destroyed(Brick& brick, Vector3 impactPosition);
    // A collected pickup.
    void CallBack_PickUp(BallPickUp& pickUp, Vector3 impactPosition);
    // A new list of the pickups in row 1 or lower, in field order.
    void GetBottomPickUp_List(std::vector<BallPickUp*>& bottom) const;
    void SetDarkMode();
    void FrameStep();

    bool IsNewTurnRunning() const { return !_thread_SetNewTurn.Done(); }

    // The cell centre of a column and row in the field frame.
    static Vector3 CellPosition(int column, int row);

    // Field frame; parent of every brick, pickup and piece. Wired by the scene builder.
    Transform* _transform = nullptr;

    // Owned by the generator while listed; they go back to the pool at Reset.
    std::vector<Brick*> _brick_List;
    std::vector<Brick*> _brick_Expired_List;
    std::vector<BallPickUp*> _pickUp_List;
    std::vector<BrickBreakEffect*> _breakEffect_List;

    bool _IsGameOver = false;

    TaskSlot _thread_SetNewTurn;
    TaskSlot _thread_PickUpPumping;
    TaskList _thread_BreakEffect_List;
    // Of ended break effects: a volley breaks bricks all the time. The pieces of an ended effect
    // still point at its materials from the pool, where they are not drawn.
    std::vector<std::vector<BrickBreakEffect*>> _sparePieceLists;
    std::vector<Material> _spareMaterials;

    // Serves only the row layout; seeded for every game (LayoutSeeds) or continued from the save.
    static Random _random;

    static constexpr int kSpawnRow = 8;
    static constexpr float kEffectSeconds = 1.5f;
    static constexpr float kEffectSwitch = 0.75f;

private:
    // A break or a pickup collection waiting for the next frame step to make its pieces: the
    // callbacks come from physics contacts, where nothing may allocate.
    struct PendingEffect {
        bool isPickUp;
        Vector3 position;
        Vector3 impactPosition;
        Vector3 modelScale; // brick model size, or the pickup's ring scale
        Color modelColor;
        Color shadowColor;
    };

    // The bricks and pickups of a new row, as they were spawned.
    struct NewRow {
        std::vector<Brick*> bricks;
        std::vector<BallPickUp*> pickUps;
    };
    // The whole field one row down: where each brick and pickup starts, overshoots and ends.
    struct FieldMove {
        struct Path {
            Vector3 start, end, overshoot;
            Color startColor, endColor;
        };
        std::vector<Brick*> bricks;
        std::vector<BallPickUp*> pickUps;
        std::vector<Path> brickPaths;
        std::vector<Path> pickUpPaths;
        bool reachesLimit = false; // a brick reaches the bottom row: the game-over sink
    };
    NewRow _newRow;
    FieldMove _fieldMove;

    // The new turn's phases, awaited in order: spawn the row, pop it in, move the field down.
    // The new row and the field's move live in `_newRow` and `_fieldMove`, which keep their room:
    // one new turn runs at a time.
    FrameTask Thread_SetNewTurn();
    void SpawnRow(int durability);
    // Marks `count` random columns that are neither marked nor taken (draws from `_random`).
    using ColumnMarks = std::array<bool, 6>; // one per brick column
    static void MarkColumns(ColumnMarks& marks, int count, const ColumnMarks& taken);
    // Both put the new object on the field, listed, with its collider still off.
    Brick* SpawnBrick(int column, int row, int hp);
    BallPickUp* SpawnPickUp(int column, int row);
    FrameTask Thread_PopIn();
    // Lowers every row index and turns the colliders off; `turn` sets the bricks' end colours.
    void PrepareMoveDown(int turn);
    FrameTask Thread_SinkToLimit();
    FrameTask Thread_MoveDownOneRow();
    static void PlaceAlong(
        const FieldMove& move, Vector3 FieldMove::Path::*from, Vector3 FieldMove::Path::*to, float t);
    static void ShadeAlong(const FieldMove& move, float t);
    static void SettleMove(const FieldMove& move);
    FrameTask Thread_PickUpPumping();
    FrameTask Thread_BrickEffect(std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat);
    FrameTask Thread_PickUpEffect(std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat);

    void CreateBreakEffect_Brick(const PendingEffect& effect);
    void CreateBreakEffect_PickUp(const PendingEffect& effect);
    void MakePendingEffects();
    void PushPiece(BrickBreakEffect& piece, Vector3 impactPosition, float forceScale, Vector2 forcePoint);
    // The pieces back to the pool; their list and materials are kept for the next effect.
    void EndEffect(std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat);
    std::vector<BrickBreakEffect*> TakePieceList(std::size_t count);
    Material TakeMaterial(const Material& source, Color color);
    void SetPickUpRingScale(BallPickUp& pickUp, float scale);

    std::vector<PendingEffect> _pendingEffects;
    std::uint64_t _layoutSeed = 0;
    // The stream's entry of the last save, kept in the file beside the next one.
    LayoutStreamFile::Entry _savedLayout;
};
