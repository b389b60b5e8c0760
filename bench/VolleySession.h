#pragma once

#include "AutoPlayer.h"
#include "GameSession.h"
#include "store/GameStatus.h"

#include <filesystem>
#include <memory>
#include <vector>

class Ball;
class Shooter;

// The heaviest moment of a late game, built from a saved game: 1000 balls (356 ball objects)
// over a full field of 42 bricks. The start replays the saved volley at once; its balls are then
// all put in flight together in the open top row, where the bricks hold them, bouncing and
// hitting, for as long as a measurement lasts. The autoplayer closes what pops up.
class VolleySession {
public:
    struct Options {
        int ballCount = 1000;
        int turn = 1000;
        int width = 540;
        int height = 960;
        std::uint64_t seed = 1;
        // False: the saved volley as it was shot, launched ball by ball from the bottom line into a
        // field of pockets, each ball landing again, over a whole volley.
        bool trapped = true;
        // The desktop window instead of the offscreen picture.
        bool window = false;
        // False: no autoplayer, so a popup opened stays open.
        bool autoplay = true;
    };

    explicit VolleySession(const Options& options);
    ~VolleySession();
    VolleySession(const VolleySession&) = delete;
    VolleySession& operator=(const VolleySession&) = delete;

    GameSession& session() { return *_session; }
    Shooter& shooter() const;
    const GameStatus& field() const { return *_field; }
    // The fired balls, in launch order.
    const std::vector<Ball*>& balls() const { return _fired; }
    bool VolleyRunning() const;
    int Flying() const;
    // Trapped: frames until every ball is in flight, then each gets its own direction. Otherwise
    // frames until the first ball is in flight. False if the saved volley never started.
    bool Launch(float realDelta, int maxFrames);

private:
    std::filesystem::path _dir;
    std::shared_ptr<GameStatus> _field;
    std::unique_ptr<GameSession> _session;
    std::unique_ptr<AutoPlayer> _player;
    std::vector<Ball*> _fired;
    bool _trapped;
};
