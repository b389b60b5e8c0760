// Seeded games played to game over by the autoplayer, with the shooter's promises checked after
// every fixed tick. CI plays four games; TUMBLESHOT_SOAK_GAMES=100 plays a hundred.
#include "EnduranceSupport.h"
#include "ShooterInvariants.h"

#include "AutoPlayer.h"
#include "GameSession.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "shoot/Shooter.h"
#include "store/GameStatus.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// A first run and a returning player, each with the revive taken and let run out.
constexpr long kDefaultGames = 4;
// A game that outlives this many turns has shown enough; it ends there.
constexpr int kTurnCap = 400;
constexpr long kFrameCap = 3000000;

struct GameResult {
    int turn = 0;
    bool over = false;
    long ticks = 0;
    long volleys = 0;
    int largestBallCount = 0;
    long powerSpent = 0;
    std::vector<std::string> failures;
};

GameResult PlayToGameOver(std::uint64_t seed)
{
    TempFolder data("tumbleshot-soak");
    // Even seeds are a first run (the tutorial switches power mode and speed mode on); odd seeds a
    // player who cleared it, with power mode off.
    if (seed % 2 == 1)
        PrepareDataDir(data.path(), nullptr);
    AppOptions app;
    app.headless = true;
    app.dataDir = data.path().string();
    app.seed = seed;
    app.screenWidth = 1080;
    app.screenHeight = 1920;
    GameSession session(app);
    Log::SetEcho(false);

    AutoPlayer::Options play;
    play.seed = seed;
    play.restart = AutoPlayer::Restart::Stop;
    // Half the games take the revive, half let it run out.
    play.acceptRevive = seed % 4 < 2;
    AutoPlayer player(session, play);
    player.Attach();

    ShooterInvariants invariants;
    Engine::Hooks& hooks = session.engine().hooks();
    auto step = std::move(hooks.physicsStep);
    hooks.physicsStep = [&invariants, step = std::move(step)] {
        if (step)
            step();
        invariants.AfterFixedTick();
    };

    GameResult result;
    for (long frame = 0; frame < kFrameCap && !session.QuitRequested(); ++frame) {
        session.RunFrame();
        if (player.gamesOver() > 0) {
            result.over = true;
            break;
        }
        if (InGameController::_instance && InGameController::_CurrentTurn() >= kTurnCap)
            break;
    }
    result.turn = player.highestTurn();
    result.ticks = invariants.ticks();
    result.volleys = invariants.volleys();
    result.largestBallCount = invariants.largestBallCount();
    result.powerSpent = invariants.powerSpent();
    result.failures = invariants.failures();
    return result;
}

} // namespace

TEST(Soak, SeededGamesKeepTheShootersPromisesToGameOver)
{
    const long games = EnvironmentNumber("TUMBLESHOT_SOAK_GAMES", kDefaultGames);
    long overs = 0;
    for (long g = 0; g < games; ++g) {
        const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(g);
        SCOPED_TRACE("seed " + std::to_string(seed));
        const GameResult result = PlayToGameOver(seed);
        std::fprintf(stderr,
            "soak seed %llu: turn %d, %s, %ld volleys, %ld fixed ticks, up to %d balls, %ld power spent passing "
            "through\n",
            static_cast<unsigned long long>(seed), result.turn, result.over ? "game over" : "turn cap", result.volleys,
            result.ticks, result.largestBallCount, result.powerSpent);
        for (const std::string& failure : result.failures)
            ADD_FAILURE() << failure;
        EXPECT_GT(result.volleys, 2) << "the autoplayer never got the game going";
        EXPECT_TRUE(result.over || result.turn >= kTurnCap) << "the game neither ended nor went on";
        overs += result.over ? 1 : 0;
    }
    std::fprintf(stderr, "soak: %ld games, %ld to game over\n", games, overs);
}
