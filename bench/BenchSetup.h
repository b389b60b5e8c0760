#pragma once

#include "store/GameStatus.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What the benchmark programs share: temporary folders, the late-game position they measure, the
// files a game finds at start-up, and percentiles.
class BenchSetup {
public:
    static std::filesystem::path TempDir(const std::string& prefix);

    // The field of a late game: `bricks` bricks (at most 48) of durability near `hp` filling the
    // rows from the top down, one pickup, the launcher at the centre. With `shootStarted`, the
    // status of a game left in the middle of the volley fired at `angle` degrees.
    static std::shared_ptr<GameStatus> LateGameStatus(int ballCount, int hp, int bricks, bool shootStarted, float angle);

    struct DataDir {
        std::shared_ptr<GameStatus> status; // null: no saved game
        bool speedMode = false;
        bool powerMode = false;
        int bestScore = 0;
    };
    // Writes the preference store and the save files of `dir` as a game left them.
    static void PrepareDataDir(const std::filesystem::path& dir, const DataDir& data);

    static double Percentile(std::vector<double> values, double q);
    static double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }
};
