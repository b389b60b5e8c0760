#pragma once

#include "flow/GameState_Aiming.h"

// Rebuilds a saved position and either replays its shot or lets the player aim it.
class GameState_Continue : public GameState_Aiming {
public:
    explicit GameState_Continue(InGameController& game)
        : GameState_Aiming(game)
    {
    }
    const char* Name() const override { return "GameState_Continue"; }
    void Reset() override;
};
