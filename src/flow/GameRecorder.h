#pragma once

#include "store/Replay.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class GameStatus;

// Records the running game as its replay, from its first turn, into the file "replay" beside the
// saved game "g", through the same save writer (a whole file replaced at every input, in order
// with "g"). A resumed game goes on with the replay on disk, cut back to what "g" holds, so it
// still plays to the same end. A finished game's replay stays until the next game starts.
// While a replay is watched nothing is recorded.
class GameRecorder {
public:
    static constexpr const char* kFileName = "replay";

    static GameRecorder& Instance();

    void Begin(std::uint64_t seed, bool skipStart, std::int32_t startTurn);
    // Goes on with the replay on disk for the game `saved` holds, whose layout stream has `seed`
    // (the modes are those the game is resumed with); without a replay that fits, this game is
    // not recorded (logged once).
    void Resume(const GameStatus& saved, std::uint64_t seed, bool speedMode, bool powerMode);
    void Shot(float angle, bool speedMode, bool powerMode);
    void Revive();
    void End(std::int32_t turn, std::int32_t score);

    // A watched replay: recording stops until the next game is begun without it.
    void Watch(std::string user);
    void StopWatching() { _watching.reset(); }
    const std::optional<std::string>& watching() const { return _watching; }

    bool recording() const { return _recording; }
    const Replay& replay() const { return _replay; }
    // Frames run since the game was begun or resumed in this process, and the size of its file.
    long frames() const;
    std::size_t bytes() const { return _recording ? _replay.EncodedSize() : 0; }

    // Cuts `replay` back to the inputs of the position `saved` holds; false when they disagree.
    static bool FitTo(Replay& replay, const GameStatus& saved, bool speedMode, bool powerMode);

private:
    GameRecorder() = default;
    void Save();

    Replay _replay;
    bool _recording = false;
    long _startFrame = 0;
    std::optional<std::string> _watching;
};
