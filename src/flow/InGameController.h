#pragma once

#include "flow/GameState_Continue.h"
#include "flow/GameState_GameOver.h"
#include "flow/GameState_Moving.h"
#include "flow/GameState_Ready.h"
#include "flow/GameState_Wait.h"
#include "flow/ScoreData.h"
#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

#include <functional>
#include <memory>

class BrickGenerator;
class CameraController;
class ControlGuideLine;
class GameStatus;
class Shooter;
class Stage;

// The running game: status record and score, the five turn states, the wiring of the playfield,
// saving at every turn start and end, and the game-over sequence.
class InGameController : public Component {
public:
    using ScoreChangeCallback = std::function<void(int score, int delta, bool isNewRecord)>;

    explicit InGameController(GameObject& owner);
    ~InGameController() override;

    static InGameController* _instance;

    // Playfield constants, in world units of the field frame.
    static constexpr float _SecPerFrame() { return 0.0166667f; }
    static constexpr int _BrickCount_Width() { return 6; }
    static constexpr int _BrickCount_Height() { return 9; }
    static constexpr int _CurrentStageWidth() { return 18; }
    static constexpr float _BrickWidth() { return 3.0f; }
    static constexpr float _BrickHeight() { return 2.0f; }
    static constexpr Vector3 _PositionModifier_Shadow() { return { 0.1f, -0.2f, 0 }; }
    static constexpr float _BallRadius() { return 0.35999998f; }
    static constexpr float _BallSelectCriteria() { return 1.8f; }

    // The status record's fields (read and write `_instance->_status`).
    static int _BallCount();
    static void _BallCount(int value);
    static float _BallPositionX();
    static void _BallPositionX(float value);
    static float _BallPositionY();
    static void _BallPositionY(float value);
    static Vector3 _BallPosition();
    static void _BallPosition(Vector3 value);
    static bool _ShootStarted();
    static void _ShootStarted(bool value);
    static float _ShootAngle();
    static void _ShootAngle(float value);
    static int _CurrentTurn();
    static void _CurrentTurn(int value);
    static int _CurrentScore();
    static void _CurrentScore(int value);

    // Score.
    static int _Score_Current();
    static void _Score_Current(int value);
    static bool _IsNewRecord();
    static void _IsNewRecord(bool value);

    void Initialize(ScoreChangeCallback scoreChangeCallback);
    void Reset();
    void StartGame();
    void Continue(const GameStatus& status);
    void SetState(GameState& state);
    static void SetScore(int value);
    static void Save_TurnStart(float shootAngle);
    static void Save_TurnEnd();
    void Callback_TurnEnd();
    void Callback_BrickDownToLimit();
    void GameOver();
    void Callback_GameOverDirectEnd();
    static void Direct_Ready();
    void SetDarkMode();

    // From Main's frame tick: the current state's frame step, then the stage's.
    void FrameStep();
    void FixedTick() override;

    GameState* _State() const { return _state; }
    // The current state's class name; "" before the first Reset.
    const char* StateName() const;
    // The aiming receivers are installed: a release now may fire.
    bool IsAiming() const;
    // Fires at `angle` as a release would (a replay's shot); false when the turn is not aimed.
    bool Shoot(float angle);

    // Wired by the scene builder.
    CameraController* _cameras = nullptr;
    Stage* _stage = nullptr;
    BrickGenerator* _generator = nullptr;
    Shooter* _shooter = nullptr;
    ControlGuideLine* _guideLine = nullptr;

    // Exists from creation and is reused for every game.
    std::shared_ptr<GameStatus> _status;

    static GameState_Ready* _state_Ready;
    static GameState_Continue* _state_Continue;
    static GameState_Wait* _state_Waiting;
    static GameState_Moving* _state_Moving;
    static GameState_GameOver* _state_GameOver;

private:
    std::unique_ptr<ScoreData> _data_Score;
    GameState* _state = nullptr;
    ScoreChangeCallback _callback_ScoreChange;
    // Owners of the five states that the static fields point at.
    std::unique_ptr<GameState_Ready> _ownedReady;
    std::unique_ptr<GameState_Continue> _ownedContinue;
    std::unique_ptr<GameState_Wait> _ownedWaiting;
    std::unique_ptr<GameState_Moving> _ownedMoving;
    std::unique_ptr<GameState_GameOver> _ownedGameOver;
};
