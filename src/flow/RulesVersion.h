#pragma once

#include <array>
#include <cstdint>

// The version of the game's rules: what a seed and a list of inputs make of a game. A replay
// carries the version it was recorded under and is played only by the same one. It moves with
// the golden game's hash (seed 1 autoplayed through 50 turns, the position's PositionHash):
// whenever a change moves that hash, the version moves too and the new hash is added below, and a
// test fails until both are done.
class RulesVersion {
public:
    static constexpr std::uint32_t kCurrent = 1;

    struct Golden {
        std::uint32_t version;
        std::uint64_t hash;
    };
    // Every version's golden hash, oldest first; the last is the current one's.
    static constexpr std::array kGolden = { Golden { 1, 0x76a01989a5cb7fa4ull } };
};
