/*
 * Declares the state that steps the shooter and generator during a volley and takes over the touch
 * receivers on Reset, turning a touch start into a skip attempt.
 */
#pragma once

#include "flow/GameState.h"
#include "platform/core/Vector.h"

class Swipe;

// The volley flies; touches have no effect.
class GameState_Moving : public GameState {
public:
    explicit GameState_Moving(InGameController& game)
        : GameState(game)
        , _gameInstance(game)
    {
    }
    const char* Name() const override { return "GameState_Moving"; }

    void Reset() override;
    void FixedStep() override;
    void FrameStep() override;
    void DelegateResponse_InputStart(Swipe& swipe);

private:
    InGameController& _gameInstance;
};
