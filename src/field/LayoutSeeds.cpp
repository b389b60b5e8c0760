#include "field/LayoutSeeds.h"

#include "platform/core/Random.h"

LayoutSeeds& LayoutSeeds::Instance()
{
    static LayoutSeeds seeds;
    return seeds;
}

void LayoutSeeds::BeginRun()
{
    _runSeed = Random::NextSharedSeed();
    _games = 0;
    _next.reset();
}

std::uint64_t LayoutSeeds::NextGameSeed()
{
    if (_next) {
        const std::uint64_t seed = *_next;
        _next.reset();
        return seed;
    }
    if (_systemSeeds)
        return Random::SystemSeed();
    // The first game keeps the stream a seeded run has always had; later games start their own
    // instead of going on with the one before.
    const std::uint64_t k = _games++;
    if (k == 0)
        return _runSeed;
    return Random(_runSeed + k).NextUInt() | (static_cast<std::uint64_t>(Random(~_runSeed - k).NextUInt()) << 32);
}
