/*
 * Prepares the playfield for a game: the stage is reset first, then camera, stage and shooter get
 * the same width, and last the generator and shooter are reset.
 */
#include "flow/GameState_Ready.h"

#include "field/BrickGenerator.h"
#include "field/Stage.h"
#include "flow/InGameController.h"
#include "shoot/Shooter.h"
#include "ui/CameraController.h"

void GameState_Ready::Reset()
{
    const float width = static_cast<float>(InGameController::_CurrentStageWidth());
    _gameInstance._stage->Reset();
    _gameInstance._cameras->SetStageWidth(width);
    _gameInstance._stage->SetStageWidth(width);
    _gameInstance._shooter->SetStageWidth(width);
    _gameInstance._generator->Reset();
    _gameInstance._shooter->Reset();
}
