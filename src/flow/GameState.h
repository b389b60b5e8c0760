#pragma once

class InGameController;

// One state of the turn cycle; the in-game controller calls the current one.
class GameState {
public:
    explicit GameState(InGameController& game)
        : _game(game)
    {
    }
    virtual ~GameState() = default;
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;

    // Entry action.
    virtual void Reset() { }
    // From the in-game controller's fixed tick.
    virtual void FixedStep() { }
    // From the in-game controller's frame step.
    virtual void FrameStep() { }
    // The class name, for logs and the runner's dump.
    virtual const char* Name() const { return "GameState"; }

protected:
    InGameController& _game;
};
