// The autoplayer without drawing: game seconds simulated per wall second from turn 1 on, and the
// peak resident memory when a turn is reached. `bench_play [--turns N] [--best B] [--seconds S]
// [--seed N]`: with a best score B the first game starts at its skip turn.
#include "AutoPlayer.h"
#include "BenchSetup.h"
#include "GameSession.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    int turns = 300;
    int best = 0;
    double maxSeconds = 600;
    std::uint64_t seed = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--turns") == 0)
            turns = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--best") == 0)
            best = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            maxSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[++i], nullptr, 10);
    }
    Log::SetEcho(false);
    const std::filesystem::path dir = BenchSetup::TempDir("tumbleshot-play");
    BenchSetup::DataDir data;
    data.bestScore = best;
    BenchSetup::PrepareDataDir(dir, data);

    AppOptions app;
    app.headless = true;
    app.dataDir = dir.string();
    app.seed = seed;
    app.screenWidth = 1080;
    app.screenHeight = 1920;
    double wall = 0;
    double gameSeconds = 0;
    nlohmann::ordered_json j;
    {
        GameSession session(app);
        AutoPlayer::Options play;
        play.turns = turns;
        play.acceptRevive = true;
        play.seed = seed;
        AutoPlayer player(session, play);
        player.Attach();
        using Clock = std::chrono::steady_clock;
        // The clock starts with the first turn: start-up has its own figure.
        while (!InGameController::_instance || InGameController::_CurrentTurn() < 1)
            session.RunFrame();
        const double gameStart = Time::time();
        const auto start = Clock::now();
        long frames = 0;
        while (!player.Done() && !session.QuitRequested()) {
            session.RunFrame();
            if (++frames % 600 == 0 && std::chrono::duration<double>(Clock::now() - start).count() > maxSeconds)
                break;
        }
        wall = std::chrono::duration<double>(Clock::now() - start).count();
        gameSeconds = Time::time() - gameStart;
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        j["sim_speed"] = wall > 0 ? gameSeconds / wall : 0;
        j["rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        j["turn_target"] = turns;
        j["reached"] = player.Done();
        j["highest_turn"] = player.highestTurn();
        j["games"] = player.gamesStarted();
        j["game_overs"] = player.gamesOver();
        j["game_seconds"] = gameSeconds;
        j["wall_seconds"] = wall;
        j["frames"] = frames;
        j["best_at_start"] = best;
    }
    std::filesystem::remove_all(dir);
    std::cout << j.dump() << std::endl;
    return 0;
}
