/*
 * Holds the running game's status record and score, and drives the turn states that act on them.
 * Initialize has to come first: it publishes the controller and its states through static
 * pointers, which the static accessors use without a test. StartGame and Continue prepare the
 * layout and the recorder and then enter a state; from there the turn moves on through SetState.
 * The two save methods bring the status record up to date and hand it to UserData, except while a
 * replay is watched.
 */
#include "flow/InGameController.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "field/LayoutSeeds.h"
#include "field/Stage.h"
#include "flow/GameRecorder.h"
#include "flow/GameState_Continue.h"
#include "flow/GameState_GameOver.h"
#include "flow/GameState_Moving.h"
#include "flow/GameState_Ready.h"
#include "flow/GameState_Wait.h"
#include "flow/Main.h"
#include "shoot/ControlGuideLine.h"
#include "shoot/Shooter.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/GameStatus.h"
#include "store/UserData.h"
#include "ui/CameraController.h"
#include "ui/SoundController.h"

InGameController* InGameController::_instance = nullptr;
GameState_Ready* InGameController::_state_Ready = nullptr;
GameState_Continue* InGameController::_state_Continue = nullptr;
GameState_Wait* InGameController::_state_Waiting = nullptr;
GameState_Moving* InGameController::_state_Moving = nullptr;
GameState_GameOver* InGameController::_state_GameOver = nullptr;

InGameController::InGameController(GameObject& owner)
    : Component(owner)
    , _status(std::make_shared<GameStatus>())
    , _data_Score(std::make_unique<ScoreData>())
{
}

InGameController::~InGameController()
{
    // A controller that was never initialised, or that a later one has replaced, must not clear
    // pointers it does not own.
    if (_instance != this)
        return;
    _instance = nullptr;
    _state_Ready = nullptr;
    _state_Continue = nullptr;
    _state_Waiting = nullptr;
    _state_Moving = nullptr;
    _state_GameOver = nullptr;
}

int InGameController::_BallCount() { return _instance->_status->_ballCount; }
void InGameController::_BallCount(int value) { _instance->_status->_ballCount = value; }
float InGameController::_BallPositionX() { return _instance->_status->_ballPositionX; }
void InGameController::_BallPositionX(float value) { _instance->_status->_ballPositionX = value; }
float InGameController::_BallPositionY() { return _instance->_status->_ballPositionY; }
void InGameController::_BallPositionY(float value) { _instance->_status->_ballPositionY = value; }
Vector3 InGameController::_BallPosition() { return { _BallPositionX(), _BallPositionY(), 0 }; }
void InGameController::_BallPosition(Vector3 value)
{
    _BallPositionX(value.x);
    _BallPositionY(value.y);
}
bool InGameController::_ShootStarted() { return _instance->_status->_shootStarted; }
void InGameController::_ShootStarted(bool value) { _instance->_status->_shootStarted = value; }
float InGameController::_ShootAngle() { return _instance->_status->_shootAngle; }
void InGameController::_ShootAngle(float value) { _instance->_status->_shootAngle = value; }
int InGameController::_CurrentTurn() { return _instance->_status->_currentTurn; }
void InGameController::_CurrentTurn(int value) { _instance->_status->_currentTurn = value; }
int InGameController::_CurrentScore() { return _instance->_status->_currentScore; }
void InGameController::_CurrentScore(int value) { _instance->_status->_currentScore = value; }

int InGameController::_Score_Current() { return _instance->_data_Score->_currentScore._Value(); }

void InGameController::_Score_Current(int value)
{
    ScoreData& score = *_instance->_data_Score;
    // The old value is read before the write, so the callback gets the difference: going from 7 to
    // 8 reports 8 and 1. The record flag is raised here but not lowered, and equalling the best
    // does not raise it: with a best of 50, a score of 50 leaves it alone and 51 sets it.
    const int old = score._currentScore._Value();
    score._currentScore._Value(value);
    if (UserData::_Score_Best() < value)
        score._isNewRecord = true;
    if (_instance->_callback_ScoreChange)
        _instance->_callback_ScoreChange(value, value - old, score._isNewRecord);
}

bool InGameController::_IsNewRecord() { return _instance->_data_Score->_isNewRecord; }
void InGameController::_IsNewRecord(bool value) { _instance->_data_Score->_isNewRecord = value; }

void InGameController::Initialize(ScoreChangeCallback scoreChangeCallback)
{
    _instance = this;
    _callback_ScoreChange = std::move(scoreChangeCallback);
    _cameras->Initialize();

    _ownedReady = std::make_unique<GameState_Ready>(*this);
    _ownedContinue = std::make_unique<GameState_Continue>(*this);
    _ownedWaiting = std::make_unique<GameState_Wait>(*this);
    _ownedMoving = std::make_unique<GameState_Moving>(*this);
    _ownedGameOver = std::make_unique<GameState_GameOver>(*this);
    _state_Ready = _ownedReady.get();
    _state_Continue = _ownedContinue.get();
    _state_Waiting = _ownedWaiting.get();
    _state_Moving = _ownedMoving.get();
    _state_GameOver = _ownedGameOver.get();

    _stage->Initialize();
    _generator->Initialize();
    _shooter->Initialize();
    _guideLine->Initialize();
}

void InGameController::Reset()
{
    // The score is replaced directly and not through _Score_Current, so a reset announces no score
    // change.
    _data_Score = std::make_unique<ScoreData>();
    _data_Score->_currentScore.Reset();
    _data_Score->_isNewRecord = false;
    _cameras->Reset();
    _status->Reset();
    SetState(*_state_Ready);
}

void InGameController::StartGame()
{
    // The layout and the recorder share one seed, which lets the replay rebuild the same field.
    // Both must be ready before SetState, because entering the waiting state asks the generator
    // for a new turn. That entry also clears isAdSkip, so the start turn is worked out here while
    // the flag still stands.
    const std::uint64_t seed = LayoutSeeds::Instance().NextGameSeed();
    _generator->StartLayout(seed);
    GameRecorder::Instance().Begin(seed, Main::isAdSkip, Main::isAdSkip ? Shooter::SkipTurn() : 1);
    SetState(*_state_Waiting);
}

void InGameController::Continue(const GameStatus& status)
{
    // Each step feeds the next: the copied record supplies the turn the layout is restored for,
    // and the restored layout supplies the seed by which the recorder takes up its replay.
    _status->UpdateStatus(status);
    _generator->ContinueLayout(_status->_currentTurn);
    GameRecorder::Instance().Resume(
        *_status, _generator->LayoutSeed(), _shooter->IsSpeedMode(), Shooter::IsPowerMode());
    SetState(*_state_Continue);
}

void InGameController::SetState(GameState& state)
{
    // The pointer is set before Reset runs, so when an entry action itself changes the state, the
    // inner change is the one that stays.
    _state = &state;
    state.Reset();
}

void InGameController::SetScore(int value) { _Score_Current(value); }

void InGameController::Save_TurnStart(float shootAngle)
{
    // The flag and the angle go into the record before it is stored, so a game left during the
    // volley can be resumed with the same shot.
    _ShootStarted(true);
    _ShootAngle(shootAngle);
    // The recorder goes first: a resumed replay is cut back to the saved game, so it may run ahead
    // of that game but must not lag behind it.
    GameRecorder& recorder = GameRecorder::Instance();
    recorder.Shot(shootAngle, _instance->_shooter->IsSpeedMode(), Shooter::IsPowerMode());
    // A watched game is nobody's to resume.
    if (!recorder.watching())
        UserData::_GameStatus(_instance->_status);
}

void InGameController::Save_TurnEnd()
{
    InGameController& game = *_instance;
    _BallCount(game._shooter->OriginBallCount());
    _BallPositionX(game._shooter->_turnStartPosition.x);
    _BallPositionY(game._shooter->_turnStartPosition.y);
    // With the shot cleared, resuming from this save lets the player aim instead of firing again.
    _ShootStarted(false);
    _ShootAngle(0);
    _CurrentScore(_Score_Current());

    GameStatus& status = *game._status;
    // Both lists are rebuilt from the live objects, so bricks and pick-ups that left the field
    // during the turn drop out of the record.
    status._brickData_List->clear();
    for (Brick* brick : game._generator->_brick_List)
        status._brickData_List->push_back(brick->_data);
    status._pickUpData_List->clear();
    for (BallPickUp* pickUp : game._generator->_pickUp_List)
        status._pickUpData_List->push_back(pickUp->_data);
    // A watched game still gets an up-to-date record in memory; what is skipped is storing its
    // layout and handing it over as the saved game.
    if (GameRecorder::Instance().watching())
        return;
    game._generator->SaveLayout(_CurrentTurn());
    UserData::_GameStatus(game._status);
}

void InGameController::Callback_TurnEnd() { SetState(*_state_Waiting); }

void InGameController::Callback_BrickDownToLimit()
{
    GameRecorder::Instance().End(_CurrentTurn(), _Score_Current());
    GameOver();
}

bool InGameController::Shoot(float angle)
{
    // The state alone is not enough: the waiting state is already current while the turn is being
    // opened, and IsAiming is false until the receivers are in.
    auto* aiming = dynamic_cast<GameState_Aiming*>(_state);
    if (!aiming || !IsAiming())
        return false;
    aiming->Fire(angle);
    return true;
}

void InGameController::GameOver()
{
    SoundController::Play_GameOver();
    _stage->Direct_BreakLine();
    _shooter->Direct_GameOver();
    _cameras->_thread_Director_Tilt.Start(_cameras->Tilt(0.1f, 0.01f, 1.0f, nullptr));
    // The result page hangs on this callback: it leads to Main::GameOver, which also stores a new
    // best score.
    _cameras->SetGrayScale(0, 1, 1.0f, [this] { Callback_GameOverDirectEnd(); });
    SetState(*_state_GameOver);
}

void InGameController::Callback_GameOverDirectEnd() { Main::GameOver(); }

void InGameController::Direct_Ready() { _instance->_stage->Direct_CreateLine(); }

void InGameController::SetDarkMode() { _cameras->SetDarkMode(); }

const char* InGameController::StateName() const { return _state ? _state->Name() : ""; }

bool InGameController::IsAiming() const
{
    // The receiver is static and belongs to no state, so the current state is tested along with
    // it.
    return (_state == _state_Waiting || _state == _state_Continue) && TouchInputRecognizer::_AnnounceTouch_End;
}

void InGameController::FrameStep()
{
    // There is no state before the first Reset, yet the stage is stepped all the same.
    if (_state)
        _state->FrameStep();
    _stage->FrameStep();
}

void InGameController::FixedTick()
{
    if (_state)
        _state->FixedStep();
}
