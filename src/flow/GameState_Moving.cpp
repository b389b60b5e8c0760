/*
 * While the balls fly, passes fixed steps to the shooter and frame steps to the shooter and then
 * the generator. Entering the state replaces the touch receivers, so a new touch asks the shooter
 * to skip rather than aim.
 */
#include "flow/GameState_Moving.h"

#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "platform/render/Camera.h"
#include "shoot/Shooter.h"
#include "shoot/TouchInputRecognizer.h"
#include "ui/CameraController.h"

void GameState_Moving::Reset()
{
    TouchInputRecognizer::_AnnounceTouch_Start = [this](Swipe& swipe) { DelegateResponse_InputStart(swipe); };
    TouchInputRecognizer::_AnnounceTouch_Stay = nullptr;
    TouchInputRecognizer::_AnnounceTouch_End = nullptr;
    TouchInputRecognizer::_AnnounceTouch_Cancel = nullptr;
}

void GameState_Moving::FixedStep() { _gameInstance._shooter->FixedStep(); }

void GameState_Moving::FrameStep()
{
    _gameInstance._shooter->FrameStep();
    _gameInstance._generator->FrameStep();
}

void GameState_Moving::DelegateResponse_InputStart(Swipe& swipe)
{
    // The touch is in screen units, so the main camera converts it; the depth is then replaced by
    // 0.
    const Vector3 world = _gameInstance._cameras->_mainCamera->ScreenToWorldPoint(swipe._StartPosition);
    _gameInstance._shooter->TryToSkip({ world.x, world.y, 0 });
}
