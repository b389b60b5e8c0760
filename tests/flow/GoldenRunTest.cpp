// The autoplayer's seeded game, hashed frame by frame: same build, same seed, same game, and the
// same game in every build (GCC and clang, optimised and not). A rule, a constant or a float
// operation that changes moves the hash; change the constant only on purpose, saying why.
#include "AppOptions.h"
#include "AutoPlayer.h"
#include "GameSession.h"

#include "support/GameStateHash.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr std::uint64_t kSeed = 5;
constexpr int kTurns = 50;
constexpr long kFrameCap = 200000;
constexpr std::uint64_t kGoldenHash = 14685806611752513770ull;

struct GoldenRun {
    std::uint64_t hash = 0;
    long frames = 0;
    int turn = 0;
};

GoldenRun PlayFiftyTurns()
{
    // Nothing from the machine reaches the run: no service, a fixed clock and language.
    unsetenv("TUMBLESHOT_SERVICE_URL");
    // A fresh player's folders, under the test's build folder.
    TempFolder data(std::filesystem::current_path());
    AppOptions app;
    app.headless = true;
    app.dataDir = data.Path().string();
    app.seed = kSeed;
    app.screenWidth = 1080;
    app.screenHeight = 1920;
    app.language = "en";
    app.network = true;
    app.now = "2026-03-01T12:00:00Z";
    GameSession session(app);
    Log::SetEcho(false);

    AutoPlayer::Options play;
    play.seed = kSeed;
    play.turns = kTurns;
    AutoPlayer player(session, play);
    player.Attach();

    GoldenRun run;
    StateFnv hash;
    while (!player.Done() && run.frames < kFrameCap && !session.QuitRequested()) {
        session.RunFrame();
        ++run.frames;
        hash.Int(static_cast<std::int64_t>(GameStateHash()));
    }
    run.hash = hash.value;
    run.turn = InGameController::_instance ? InGameController::_CurrentTurn() : 0;
    return run;
}

} // namespace

TEST(AutoplayedGame, FiftySeededTurnsGiveTheGoldenHash)
{
    const GoldenRun run = PlayFiftyTurns();
    ASSERT_GE(run.turn, kTurns) << "the autoplayer did not reach turn " << kTurns << " in " << run.frames << " frames";
    EXPECT_EQ(run.hash, kGoldenHash) << "the seeded game played differently (" << run.frames
                                     << " frames); if a rule or a constant changed on purpose, this is its new hash";
}
