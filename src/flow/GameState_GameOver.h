#pragma once

#include "flow/GameState.h"

// Lets the game-over effects of the shooter and the generator finish; no ball moves.
class GameState_GameOver : public GameState {
public:
    explicit GameState_GameOver(InGameController& game)
        : GameState(game)
        , _gameInstance(game)
    {
    }
    const char* Name() const override { return "GameState_GameOver"; }
    void FrameStep() override;

private:
    InGameController& _gameInstance;
};
