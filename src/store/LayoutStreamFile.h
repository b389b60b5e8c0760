#pragma once

#include "platform/core/Random.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The row layout's random stream, kept beside the saved game "g" in its own file ("g" stays the
// record other readers know), so that a resumed game draws the rows the game played on would.
// The file holds the stream as it stood at the last two saves of the game. It is written just
// before "g" (the save writer keeps that order on disk), so whichever "g" a kill leaves behind,
// the entry of its turn is there.
class LayoutStreamFile {
public:
    struct Entry {
        std::int32_t turn = 0;
        std::uint64_t seed = 0; // the game's seed, as its replay records it
        Random::State state {};
        bool operator==(const Entry&) const = default;
    };

    static constexpr const char* kFileName = "g-layout";
    static constexpr std::size_t kBytes = 4 + 2 * (4 + 8 + 16);

    static std::vector<std::byte> Encode(const Entry& previous, const Entry& latest);
    // The entry saved at `turn` (the later one when both are), or nothing for a file that is not
    // one of ours.
    static std::optional<Entry> Decode(std::span<const std::byte> bytes, std::int32_t turn);

    // Beside "g" in the save folder.
    static void Save(const Entry& previous, const Entry& latest);
    static std::optional<Entry> Load(std::int32_t turn);
};
