#pragma once

#include <cstdint>

// A small, fast, reproducible generator (xoshiro128**). The whole run draws from one shared
// source seeded once (`--seed`), so the same seed and input give the same game.
class Random {
public:
    explicit Random(std::uint64_t seed);

    // The run's shared source.
    static Random& Shared();
    static void SeedShared(std::uint64_t seed);
    // A fresh source seeded from the shared one, for callers that want their own stream.
    static Random Fresh();

    std::uint32_t NextUInt();
    // [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // [min, max], both ends included.
    float Range(float min, float max);
    // [0, 1].
    float Value();

private:
    std::uint32_t _state[4];
};
