#pragma once

#include "flow/GameState.h"

// An empty, laid-out field; nothing moves until a game starts or resumes.
class GameState_Ready : public GameState {
public:
    explicit GameState_Ready(InGameController& game)
        : GameState(game)
        , _gameInstance(game)
    {
    }
    const char* Name() const override { return "GameState_Ready"; }
    void Reset() override;

private:
    InGameController& _gameInstance;
};
