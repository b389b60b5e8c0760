#pragma once

#include "platform/core/Vector.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"
#include "platform/tasks/Scheduler.h"
#include "platform/tasks/TaskList.h"
#include "platform/tasks/TaskSlot.h"
#include "shoot/ShootRules.h"

#include <functional>
#include <string>
#include <vector>

class Ball;
class BallPickUp;
class BrickBreakEffect;
class Collider2D;
class MenuButton_Multiple;
class MenuButton_PowerMode;
class ParticleEffect;
class Renderer;
class TextRenderer;
class Transform;

// Owns the player's balls: fires volleys, follows every ball until it is back on the bottom line,
// collects pickups into new balls, and draws the launcher (markers, "x37" count, rising "+N").
// Its node sits at the world origin without rotation or scale.
class Shooter : public Component {
public:
    explicit Shooter(GameObject& owner);
    ~Shooter() override;

    void Initialize();
    void Reset();
    void ResetSkip();
    void Continue();
    void SetNewTurn();
    void AddBall(std::function<void()> endCallback);
    // `dir` is a unit vector. `turnEndCallback` runs once the turn-end check has ended and left its
    // slot, so it may open the next turn.
    void Shoot(Vector3 dir, std::function<void()> turnEndCallback);

    // Called by the turn states: flight, rolling and turn-end check (before the physics step).
    void FixedStep();
    // Called by the turn states: skip, add-ball, pickup drops, game-over burst (game time).
    void FrameStep();

    void Callback_Trigger(Ball& ball, Collider2D& collider);
    void AddPickUpBall(BallPickUp& pickUp, Vector3 impactPosition);
    void Skip_AllClear();
    void SetSkipable(bool isSkipable);
    void TryToSkip(Vector3 position);
    void SetStageWidth(float width);

    void Direct_GameOver();
    void SpeedMode(bool isActive);
    void PowerMode(bool isActive);
    void InitSpeedAndPowerMode();
    // Engine-run so that it can be stopped by name; game time.
    FrameTask SetBallColor(bool isPowermode);

    int OriginBallCount() const { return _originBallCount; }
    void OriginBallCount(int value) { _originBallCount = value; }

    // Read accessors for the turn states and the headless runner.
    int BallsFlying() const { return static_cast<int>(_ball_OnMove_List.size()); }
    bool IsSpeedMode() const { return _ballSpeed != 1; }
    static bool IsPowerMode();
    bool IsVolleyRunning() const { return !_thread_CheckTurnEnd.Done(); }

    static constexpr int SkipGameTurn = 100;
    // The turn and ball count of a skip start: the best score's last full hundred, at most the
    // most balls a saved game may hold.
    static int SkipTurn();

    int _ballSpeed = 1;
    float _speedPerFrame = ShootRules::kSpeedPerFrame;
    float _bottomLine = ShootRules::kBottomLine;
    Vector3 _turnStartPosition;
    Vector3 _turnEndPosition;
    int _returnBallCount = 0;
    bool _returnedEmptyBall = false;
    // The empty-volley skip clears the volley on frame time, yet changes no outcome: it starts
    // only once a ball came back having hit no brick while no ball in flight has hit one, and
    // every ball of a volley flies the same path from the same point through a field that
    // nothing has changed, so the balls it clears would have hit nothing either and landed where
    // the first one did (pickups they would touch, the first one took). Off only in the test
    // that checks this against volleys flown to the end.
    bool _autoSkip = true;
    bool _ableToSkip = false;
    std::function<void()> _callback_TurnEnd;

    std::vector<Ball*> _ball_List;
    std::vector<BallPickUp*> _bottomPickUps; // reused by each turn's end
    std::vector<Ball*> _ball_ReadyToShoot_List;
    std::vector<Ball*> _ball_OnMove_List;
    std::vector<Ball*> _ball_OnGather_List;
    std::vector<Ball*> _ball_TurnEnded_List;
    std::vector<Ball*> _ball_Spare_List;
    std::vector<Ball*> _pickUpBall_List;
    // Where the picked-up balls gather from; kept with its room, one gathering runs at a time.
    std::vector<Vector3> _addBallFrom;
    // Pieces of the game-over burst still out of the pool.
    std::vector<BrickBreakEffect*> _breakEffect_List;

    TaskList _thread_Move_List;
    TaskList _thread_GatherBall_List;
    TaskList _thread_PickUpDrop_List;
    TaskSlot _thread_CheckTurnEnd;
    TaskSlot _thread_Skip;
    TaskSlot _thread_AddBall;
    TaskSlot _thread_GameOver;

    // Scene parts, wired by the scene.
    Transform* _transform_StartBall = nullptr;
    Renderer* _renderer_StartBall = nullptr;
    Renderer* _renderer_StartBall_Shadow = nullptr;
    Transform* _transform_EndBall = nullptr;
    Renderer* _renderer_EndBall = nullptr;
    Renderer* _renderer_EndBall_Shadow = nullptr;
    TextRenderer* _textMesh_BallAdd = nullptr;
    TextRenderer* _textMesh_BallCount = nullptr;
    TextRenderer* _textMesh_Skip = nullptr;
    ParticleEffect* PowerModeParticleSystem = nullptr;
    // The in-game screen's mode switches, found in the scene by type (null while there are none).
    MenuButton_Multiple* _speedModeComponent = nullptr;
    MenuButton_PowerMode* _powerModeComponent = nullptr;

private:
    FrameTask Thread_Move(Ball* ball, Vector3 dir, std::size_t index);
    FrameTask Thread_GatherBall(Ball* ball);
    FrameTask Thread_PickUpDrop(Ball* ball);
    FrameTask Thread_CheckTurnEnd();
    FrameTask Thread_Skip(float delay, float duration);
    FrameTask Thread_AddBall();
    FrameTask Thread_GameOver(std::vector<BrickBreakEffect*> pieces, Material modelMat, Material shadowMat);

    void ResetCommon();
    void SetBallList(int ballCount);
    Ball* TakeBall();
    void Land(Ball& ball, Vector2 step, std::size_t index);
    void StartPendingDrops();
    bool AnyPickUpDrop() const { return !_thread_PickUpDrop_List.Empty() || !_pickUpDrop_Pending.empty(); }
    void TriggerSkip();
    void StartSkip();
    void SetBallCountLabel(int count);
    void PositionBallCountLabel();
    void StartBallColorFade(bool isPowermode);
    void FindModeButtons();
    int PowerReadyToShoot() const;
    static const Color& VolleyColor();

    int _originBallCount = 0;
    // Rolling tasks made with the volley, one per fired ball, started when that ball lands: the
    // landing happens in the fixed tick, where nothing is allocated.
    std::vector<FrameTask> _thread_GatherBall_Prepared;
    // The empty-volley skip of this volley, made with it and started from the fixed tick.
    FrameTask _thread_Skip_Prepared;
    // Pickup balls collected during contacts whose drop starts at the next frame step.
    std::vector<Ball*> _pickUpDrop_Pending;
    // Text builder reused by both labels.
    std::string _strBuilder;
    TaskHandle _handle_SetBallColor;
};
