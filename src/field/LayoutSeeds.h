#pragma once

#include <cstdint>
#include <optional>

// Where each new game's layout seed comes from. A run with a seed (the headless runner, tests,
// `--seed`) draws them from the run's source, so the same seed and input give the same games;
// the window without `--seed` takes a fresh one from the system for every game, so no two
// players' first games share their rows.
class LayoutSeeds {
public:
    static LayoutSeeds& Instance();

    // Takes the run's seed from the shared source; at start-up, where the layout stream was
    // always seeded.
    void BeginRun();
    void UseSystemSeeds(bool use) { _systemSeeds = use; }
    // The next game plays with `seed` (a replay being watched or verified).
    void SetNextGameSeed(std::uint64_t seed) { _next = seed; }
    std::uint64_t NextGameSeed();

private:
    LayoutSeeds() = default;

    std::uint64_t _runSeed = 0;
    std::uint64_t _games = 0;
    bool _systemSeeds = false;
    std::optional<std::uint64_t> _next;
};
