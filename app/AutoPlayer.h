#pragma once

#include "platform/core/Random.h"
#include "platform/core/Vector.h"

#include <cstdint>
#include <iosfwd>
#include <string>

class GameSession;

// A simple player for long runs: aims every turn at the lowest bricks and releases, closes the
// tutorial and the alerts, lets the revive offer run out (or takes it), and starts the next game
// from the game-over screen. It only touches the screen, through the same input queue as a player,
// one phase per frame, and decides at the start of every frame, before the input is read.
class AutoPlayer {
public:
    enum class Restart { Skip, Plain, Stop };

    struct Options {
        // Turn to reach; 0 plays on until the process is ended.
        int turns = 0;
        bool acceptRevive = false;
        // Skip: the skip start (title) and skip restart (game over) whenever they are offered;
        // Plain: always from turn 1; Stop: nothing after the first game over.
        Restart restart = Restart::Skip;
        // The aim's own source: the game's random sequence is left as a player leaves it.
        std::uint64_t seed = 1;
    };

    AutoPlayer(GameSession& session, Options options);
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    // Puts the player in front of the session's frame loop; the player must outlive the loop.
    void Attach();
    // Plays until the turn is reached or the game quits, then prints one JSON line of figures.
    // The exit code of the run.
    int Run(std::ostream& out);

    // One decision; called at the start of every frame.
    void BeforeFrame();

    // The turn target was reached (never with `turns` 0).
    bool Done() const { return _done; }
    int gamesStarted() const { return _gamesStarted; }
    int gamesOver() const { return _gamesOver; }
    int shots() const { return _shots; }
    int highestTurn() const { return _highestTurn; }

    // The shot a player picks with the aim guide: of the angles from 11 to 169 degrees, the one
    // whose straight path from `launch` (mirror bounces off walls and bricks) hits the lowest
    // bricks most; each brick hit counts (9 - row)^3.
    static float BestAngle(Vector2 launch);
    static float PathScore(Vector2 launch, float angle);

private:
    enum class Step { None, Down, Move, Up };

    bool Click(const std::string& name);
    void Tap(Vector2 screen);
    bool HandlePopup();
    void Aim();
    void NoteGameState();

    GameSession& _session;
    Options _options;
    Random _random;
    // The drag in progress, one phase per frame.
    Step _next = Step::None;
    Vector2 _dragFrom;
    Vector2 _dragMid;
    Vector2 _dragTo;
    // A tap or click in progress: the release follows in the next frame.
    bool _releasePending = false;
    Vector2 _releaseAt;
    // Frames to let pass before the next decision (animations, a shot that was not taken).
    int _wait = 0;
    bool _done = false;
    bool _wasGameOver = false;
    int _gamesStarted = 0;
    int _gamesOver = 0;
    int _shots = 0;
    int _highestTurn = 0;
};
