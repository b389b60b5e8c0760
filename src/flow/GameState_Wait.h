#pragma once

#include "flow/GameState_Aiming.h"

// Opens a turn: counts it, adds the row, gathers the picked-up balls, then lets the player aim.
class GameState_Wait : public GameState_Aiming {
public:
    explicit GameState_Wait(InGameController& game)
        : GameState_Aiming(game)
    {
    }
    const char* Name() const override { return "GameState_Wait"; }

    void Reset() override;
    void Callback_GeneratorReady();
    void Callback_ShooterReady();
    void SetNewTurnReady();
    // The revive's answer for a turn that reached the limit.
    void Callback_Revive(bool isRevived);

    bool _isGeneratorReady = false;
    bool _isShooterReady = false;
};
