#pragma once

#include "platform/core/Vector.h"
#include "store/GameStatus.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What the benchmark programs share: temporary folders, the late-game position they measure, the
// files a game finds at start-up, and percentiles.
class BenchSetup {
public:
    static std::filesystem::path TempDir(const std::string& prefix);

    // The field of a late game: 42 bricks of durabilities from about hp / 2 to hp in a field full
    // of pockets, where a volley fired at kLateGameAngle finds its way in and stays long, one
    // pickup, the launcher at the centre. With `shootStarted`, the status of a game left in the
    // middle of that volley.
    static std::shared_ptr<GameStatus> LateGameStatus(int ballCount, int hp, bool shootStarted);
    static constexpr float kLateGameAngle = 160.0f;
    static constexpr int kLateGameBricks = 42;

    // The heaviest moment's field: rows 1 to 7 full (42 bricks), the top row open. Three bricks of
    // the top brick row break within the first seconds of a volley held up there; the rest of the
    // two top brick rows outlast a measurement.
    static std::shared_ptr<GameStatus> TrappedStatus(int ballCount, int turn);
    // Where ball i of a volley held in the top row starts, and how it moves (world units, per second).
    static Vector2 TrappedPosition(int i);
    static Vector2 TrappedVelocity(int i);

    struct DataDir {
        std::shared_ptr<GameStatus> status; // null: no saved game
        bool speedMode = false;
        bool powerMode = false;
        int bestScore = 0;
    };
    // Writes the preference store and the save files of `dir` as a game left them.
    static void PrepareDataDir(const std::filesystem::path& dir, const DataDir& data);

    static double Percentile(std::vector<double> values, double q);
    // A clock of clock_gettime (CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID ...) in milliseconds.
    static double ClockMs(clockid_t clock);
    static double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }
};
