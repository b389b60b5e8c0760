/*
 * Turns a swipe into a shot. Stay events update the guide line; an end event goes through ToWorld
 * and ShotAngle and, unless the answer is -1, on to Fire, Launch and the moving state. Preview and
 * release apply the same tests to the start point and the drag length, which is measured from the
 * ball when the swipe began near it. A derived state has to call InstallAimingReceivers before
 * swipes reach these handlers.
 */
#include "flow/GameState_Aiming.h"

#include "field/BrickGenerator.h"
#include "flow/Calculator.h"
#include "flow/GameState_Moving.h"
#include "flow/InGameController.h"
#include "platform/render/Camera.h"
#include "shoot/ControlGuideLine.h"
#include "shoot/ShootRules.h"
#include "shoot/Shooter.h"
#include "shoot/TouchInputRecognizer.h"
#include "ui/CameraController.h"

#include <cmath>

namespace {

// A swipe longer than this (drag x 20 > stage width) aims and fires.
bool IsLongEnough(Vector2 drag)
{
    // At stage width 18 a drag must be longer than 0.9.
    return drag.magnitude() * 20.0f > static_cast<float>(InGameController::_CurrentStageWidth());
}

} // namespace

Vector3 GameState_Aiming::ToWorld(Vector3 screenPosition) const
{
    const Vector3 world = _gameInstance._cameras->_mainCamera->ScreenToWorldPoint(screenPosition);
    return { world.x, world.y, 0 };
}

Vector3 GameState_Aiming::AimOrigin(Vector3 startPosition, Vector3 ballPosition)
{
    return IsSnapped(startPosition, ballPosition) ? ballPosition : startPosition;
}

bool GameState_Aiming::IsSnapped(Vector3 startPosition, Vector3 ballPosition)
{
    return Vector2::Distance(startPosition.xy(), ballPosition.xy()) < InGameController::_BallSelectCriteria();
}

// Refuses drags shorter than the ball radius, and starts that lie more than the selection distance
// below the ball or higher than y = stage width.
bool GameState_Aiming::isAvailableInput(Vector3 startPosition, Vector3 endPosition, Vector3 ballPosition)
{
    if (Vector2::Distance(startPosition.xy(), endPosition.xy()) < InGameController::_BallRadius())
        return false;
    return startPosition.y >= ballPosition.y - InGameController::_BallSelectCriteria()
        && startPosition.y <= static_cast<float>(InGameController::_CurrentStageWidth());
}

float GameState_Aiming::ShotAngle(Vector3 startPosition, Vector3 endPosition, Vector3 ballPosition)
{
    if (!isAvailableInput(startPosition, endPosition, ballPosition))
        return -1;
    const Vector2 drag = (endPosition - AimOrigin(startPosition, ballPosition)).xy();
    // Angles below the x axis come in negative; this maps them into 0 to 360, so -30 becomes 330
    // while 180 stays 180.
    const float angle = std::fmod(Calculator::XYMeter2Angle(drag) + 360.0f, 360.0f);
    if (!IsLongEnough(drag))
        return -1;
    return ShootRules::ReleaseAngle(angle);
}

// The receivers capture this, so the state must live for as long as they are installed. Assigning
// them replaces those of an earlier state.
void GameState_Aiming::InstallAimingReceivers()
{
    TouchInputRecognizer::_AnnounceTouch_Stay = [this](Swipe& swipe) { DelegateResponse_InputStay(swipe); };
    TouchInputRecognizer::_AnnounceTouch_End = [this](Swipe& swipe) { DelegateResponse_InputEnd(swipe); };
    TouchInputRecognizer::_AnnounceTouch_Cancel = [this](Swipe& swipe) { DelegateResponse_InputCancel(swipe); };
}

void GameState_Aiming::DelegateResponse_InputStay(Swipe& swipe)
{
    const Vector3 start = ToWorld(swipe._StartPosition);
    const Vector3 current = ToWorld(swipe._CurrentPosition);
    const Vector3 ball = Calculator::Vector2To3(_gameInstance._shooter->_turnStartPosition.xy());
    if (!isAvailableInput(start, current, ball))
        return;
    const bool snapped = IsSnapped(start, ball);
    const Vector3 origin = snapped ? ball : start;
    if (IsLongEnough((current - origin).xy()))
        _gameInstance._guideLine->SetShootInfo(origin, current, ball, snapped);
}

void GameState_Aiming::DelegateResponse_InputEnd(Swipe& swipe)
{
    // Hidden first, so the guide is off even when the release fires nothing.
    _gameInstance._guideLine->SetOff();
    const Vector3 ball = Calculator::Vector2To3(_gameInstance._shooter->_turnStartPosition.xy());
    const float angle = ShotAngle(ToWorld(swipe._StartPosition), ToWorld(swipe._EndPosition), ball);
    if (angle < 0)
        return;
    Fire(angle);
}

void GameState_Aiming::DelegateResponse_InputCancel(Swipe&) { _gameInstance._guideLine->SetOff(); }

void GameState_Aiming::Fire(float angle)
{
    // Saved before the volley starts. The continue state calls Launch directly, because its shot
    // comes from the save.
    InGameController::Save_TurnStart(angle);
    Launch(angle);
}

void GameState_Aiming::Launch(float angle)
{
    InGameController& game = _gameInstance;
    // Power 1 makes a unit direction: 90 degrees is (0, 1, 0). The callback holds the game rather
    // than this state, which is left right after the shot.
    _gameInstance._shooter->Shoot(
        Calculator::Vector2To3(Calculator::Vector2XYForce(angle, 1)), [&game] { game.Callback_TurnEnd(); });
    _gameInstance.SetState(*InGameController::_state_Moving);
}

void GameState_Aiming::FrameStep()
{
    TouchInputRecognizer::Recognize();
    _gameInstance._generator->FrameStep();
    _gameInstance._shooter->FrameStep();
}

void GameState_Aiming::FixedStep() { _gameInstance._shooter->FixedStep(); }
