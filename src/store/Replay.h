#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A game as its inputs: the seed, the start, and every input that changes what happens (each
// shot's direction as the game used it, with the modes it flew under; the revive; the end). The
// binary form is in docs/replay.md. Decoding never trusts the bytes: every size is checked
// against the limits below before anything is kept, and a failure is a reason, not a throw.
class Replay {
public:
    static constexpr std::uint32_t kMagic = 0x50525354; // "TSRP"
    static constexpr std::uint8_t kFormatVersion = 1;
    // Every this many shots the shot carries the hash of the position it was fired from.
    static constexpr int kCheckpointEvery = 10;
    static constexpr std::size_t kHeaderBytes = 4 + 1 + 4 + 8 + 1 + 4;
    static constexpr std::size_t kTrailerBytes = 4;
    // Far beyond any game a player can play; more is refused as too long.
    static constexpr int kMaxShots = 20000;
    static constexpr std::size_t kMaxBytes = kHeaderBytes + kTrailerBytes + 14 * (kMaxShots + 4);

    struct Event {
        enum class Kind : std::uint8_t { Shot = 1, Revive = 2, End = 3 };
        Kind kind = Kind::Shot;
        // Shot: the angle in degrees as the game fired it, and the modes of the volley.
        float angle = 0;
        bool speedMode = false;
        bool powerMode = false;
        std::optional<std::uint64_t> checkpoint;
        // End: where the game was over.
        std::int32_t turn = 0;
        std::int32_t score = 0;
        bool operator==(const Event&) const = default;
    };

    std::uint32_t rulesVersion = 0;
    std::uint64_t seed = 0;
    bool skipStart = false;
    std::int32_t startTurn = 1;
    std::vector<Event> events;

    int Shots() const;
    bool Ended() const { return !events.empty() && events.back().kind == Event::Kind::End; }
    // The bytes of the file.
    std::vector<std::byte> Encode() const;
    std::size_t EncodedSize() const;

    // A replay, or nothing with `error` set to the reason: "unreadable: ...", "another rules
    // version: ...", "impossible input: ...", "too long: ...".
    static std::optional<Replay> Decode(
        std::span<const std::byte> bytes, std::uint32_t rulesVersion, std::string& error);

    bool operator==(const Replay&) const = default;
};
