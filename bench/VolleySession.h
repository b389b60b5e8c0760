#pragma once

#include "AutoPlayer.h"
#include "GameSession.h"
#include "store/GameStatus.h"

#include <filesystem>
#include <memory>

class Shooter;

// The headless game started on a saved late game that was left in the middle of a volley: the
// start replays the volley at once. The autoplayer closes what pops up, as a player would.
class VolleySession {
public:
    struct Options {
        int ballCount = 1000;
        int hp = 1000;
        int bricks = 42;
        float angle = 60;
        int width = 540;
        int height = 960;
        std::uint64_t seed = 1;
    };

    explicit VolleySession(const Options& options);
    ~VolleySession();
    VolleySession(const VolleySession&) = delete;
    VolleySession& operator=(const VolleySession&) = delete;

    GameSession& session() { return *_session; }
    Shooter& shooter() const;
    const GameStatus& field() const { return *_field; }
    // Balls still to launch or in the air.
    bool VolleyRunning() const;
    int Flying() const;
    // Frames of `realDelta` until the first ball of the volley is airborne; false if it never is.
    bool RunUntilAirborne(float realDelta, int maxFrames);

private:
    std::filesystem::path _dir;
    std::shared_ptr<GameStatus> _field;
    std::unique_ptr<GameSession> _session;
    std::unique_ptr<AutoPlayer> _player;
};
