#pragma once

#include <cstdint>

// A hash of everything a turn hands to the next: turn, score, balls, launch point (by its bits),
// and every brick and pickup in field order. Two games that agree on it at every turn played
// the same game; replays check it at their checkpoints.
class PositionHash {
public:
    // Of the running game, as it stands.
    static std::uint64_t Current();
};
