/*
 * Opens a turn as a join of two callbacks. Reset withdraws touch input, moves the turn number on
 * and starts the generator and the shooter; each reports back through its own flag, and whichever
 * comes second calls SetNewTurnReady. That saves the position and opens aiming or, when the
 * generator says the game is over, asks about a revive first.
 */
#include "flow/GameState_Wait.h"

#include "field/BrickGenerator.h"
#include "flow/GameRecorder.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "rewards/ReviveController.h"
#include "shoot/ControlGuideLine.h"
#include "shoot/Shooter.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/UserData.h"

void GameState_Wait::Reset()
{
    _isGeneratorReady = false;
    _isShooterReady = false;
    _gameInstance._guideLine->SetOff();

    // IsAiming tests the End receiver, so clearing it also turns away a replay's shot until the
    // turn is open.
    TouchInputRecognizer::_AnnounceTouch_Start = nullptr;
    TouchInputRecognizer::_AnnounceTouch_Stay = nullptr;
    TouchInputRecognizer::_AnnounceTouch_End = nullptr;

    const int turn = InGameController::_CurrentTurn();
    // Held at the last turn a saved game may hold, so every position saved can be resumed.
    InGameController::_CurrentTurn(turn < GameStatus::kMaxTurn ? turn + 1 : turn);

    // The flag is used up here, so the jump to the skip turn happens once and later turns count on
    // by one.
    if (Main::isAdSkip) {
        Main::isAdSkip = false;
        InGameController::_CurrentTurn(Shooter::SkipTurn());
    }

    _gameInstance._generator->SetNewTurn([this] { Callback_GeneratorReady(); });
    _gameInstance._shooter->SetNewTurn();

    if (InGameController::_CurrentTurn() > 1) {
        _gameInstance._shooter->AddBall([this] { Callback_ShooterReady(); });
        return;
    }
    // Turn 1 gathers no balls, so the shooter's half is done at once. The test below covers a
    // generator that has already called back.
    InGameController::SetScore(1);
    _isShooterReady = true;
    if (_isGeneratorReady)
        SetNewTurnReady();
}

void GameState_Wait::Callback_ShooterReady()
{
    _isShooterReady = true;
    if (_isGeneratorReady)
        SetNewTurnReady();
}

void GameState_Wait::Callback_GeneratorReady()
{
    InGameController::SetScore(InGameController::_CurrentTurn());
    _isGeneratorReady = true;
    if (_isShooterReady)
        SetNewTurnReady();
}

void GameState_Wait::SetNewTurnReady()
{
    if (!_gameInstance._generator->_IsGameOver) {
        InGameController::Save_TurnEnd();
        InstallAimingReceivers();
        return;
    }
    ReviveController* revive = ReviveController::Instance();
    if (!revive) {
        Callback_Revive(false);
        return;
    }
    revive->CheckRevive([this](bool isRevived) { Callback_Revive(isRevived); });
}

void GameState_Wait::Callback_Revive(bool isRevived)
{
    if (isRevived) {
        GameRecorder::Instance().Revive();
        InstallAimingReceivers();
        _gameInstance._generator->_IsGameOver = false;
    } else {
        _gameInstance.Callback_BrickDownToLimit();
    }
    InGameController::Save_TurnEnd();
}
