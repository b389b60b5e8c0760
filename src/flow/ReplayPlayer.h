#pragma once

#include "store/Replay.h"

#include <cstddef>
#include <string>

// Plays a replay in the running game as its spectator: starts the replay's game with its seed,
// fires every shot as recorded with its modes, answers the revive offer as the player did, and
// holds the game to the replay's checkpoints and end. Nothing is recorded, saved or reported
// meanwhile. Nothing in the replay is trusted: an input the game cannot take there refuses it.
class ReplayPlayer {
public:
    enum class Outcome { Playing, Done, Refused };

    // A game longer than this (about eight hours at 60 frames a second) is refused as too long,
    // and so is a volley that has not ended after ten minutes.
    static constexpr long kMaxFrames = 1800000;
    static constexpr long kMaxVolleyFrames = 36000;

    ReplayPlayer(Replay replay, std::string user);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // One look at the game after every frame: what the replay makes the player do next.
    Outcome Step();

    Outcome outcome() const { return _outcome; }
    const std::string& error() const { return _error; }
    // Frames of the game played so far.
    long frames() const { return _frames; }

private:
    bool CanStart() const;
    void Start();
    void Fire();
    void AnswerRevive();
    void CheckEnd();
    Outcome Refuse(std::string reason);
    Outcome Finish();
    const Replay::Event* Next() const { return _next < _replay.events.size() ? &_replay.events[_next] : nullptr; }

    Replay _replay;
    std::string _user;
    std::size_t _next = 0;
    int _shots = 0;
    bool _started = false;
    long _frames = 0;
    long _volleyFrames = 0;
    Outcome _outcome = Outcome::Playing;
    std::string _error;
};
