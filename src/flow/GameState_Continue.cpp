/*
 * Restores the score, shooter and bricks of a saved turn, then goes on to game over, a replay or
 * aiming.
 */
#include "flow/GameState_Continue.h"

#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "shoot/ControlGuideLine.h"
#include "shoot/Shooter.h"

void GameState_Continue::Reset()
{
    InGameController::SetScore(InGameController::_CurrentScore());
    _gameInstance._shooter->Continue();
    _gameInstance._generator->Continue();
    _gameInstance._guideLine->SetOff();

    // Checked after the generator's Continue, and before the saved shot, so a finished game
    // launches nothing.
    if (_gameInstance._generator->_IsGameOver) {
        _gameInstance.Callback_BrickDownToLimit();
        return;
    }
    if (InGameController::_ShootStarted()) {
        Launch(InGameController::_ShootAngle());
        return;
    }
    InstallAimingReceivers();
}
