#pragma once

#include <array>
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
    // The seed Fresh() would use, drawn from the shared source.
    static std::uint64_t NextSharedSeed();
    // A seed from the system's entropy, for what must differ from run to run.
    static std::uint64_t SystemSeed();

    // The whole state, to continue the stream in a later run.
    using State = std::array<std::uint32_t, 4>;
    State state() const { return { _state[0], _state[1], _state[2], _state[3] }; }
    // A source that continues a saved state; an all-zero state (which would stay zero) is
    // taken as seed 0 instead.
    static Random FromState(const State& state);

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
