/*
 * Steps the shooter before the generator each frame and ignores the fixed tick.
 */
#include "flow/GameState_GameOver.h"

#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "shoot/Shooter.h"

void GameState_GameOver::FrameStep()
{
    _gameInstance._shooter->FrameStep();
    _gameInstance._generator->FrameStep();
}
