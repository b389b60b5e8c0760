/*
 * Turns a game's inputs into checksummed bytes and back. Encode writes a fixed header, one tagged
 * record per event and a CRC over both; EventSize and Decode repeat that record layout, so the
 * three must change together. Decode settles size, magic, checksum, format and rules version
 * first, then parses the events, and only then judges whether the start turn and the order of
 * events are possible. Each refusal leaves its reason in the caller's error string.
 */
#include "store/Replay.h"

#include "store/ByteReader.h"
#include "store/ByteWriter.h"
#include "store/GameStatus.h"

#include <cmath>

namespace {

constexpr std::uint8_t kSpeedBit = 1;
constexpr std::uint8_t kPowerBit = 2;
constexpr std::uint8_t kCheckpointBit = 4;
constexpr std::uint8_t kSkipStartBit = 1;

// Bitwise CRC-32 without a table. The term 0u - (crc & 1u) is all ones when the low bit is set and
// zero otherwise, so the polynomial is mixed in without a branch.
std::uint32_t Crc32(std::span<const std::byte> bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::byte b : bytes) {
        crc ^= static_cast<std::uint8_t>(b);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Must match what Encode writes for the event: a tag byte plus its fields, so a shot takes 5
// bytes, or 13 with a checkpoint, and an end takes 9.
std::size_t EventSize(const Replay::Event& e)
{
    switch (e.kind) {
    case Replay::Event::Kind::Shot:
        return 1 + 4 + (e.checkpoint ? 8 : 0);
    case Replay::Event::Kind::Revive:
        return 1;
    case Replay::Event::Kind::End:
        return 1 + 4 + 4;
    }
    return 1;
}

bool Fail(std::string& error, std::string reason)
{
    error = std::move(reason);
    return false;
}

// The order a game can make: shots, at most one revive before a shot, an end only at the end.
bool CheckOrder(const std::vector<Replay::Event>& events, std::string& error)
{
    // Set by a revive and cleared by the next shot, so two revives in a row are refused.
    bool reviveBefore = false;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Replay::Event& e = events[i];
        const std::string at = " (event " + std::to_string(i) + ")";
        switch (e.kind) {
        case Replay::Event::Kind::Shot:
            // NaN compares false with both bounds, so only the isfinite test catches it.
            if (!std::isfinite(e.angle) || e.angle < 0 || e.angle > 180)
                return Fail(error, "impossible input: a shot's direction is outside 0-180 degrees" + at);
            reviveBefore = false;
            break;
        case Replay::Event::Kind::Revive:
            if (reviveBefore || i == 0)
                return Fail(error, "impossible input: a revive where no game was over" + at);
            reviveBefore = true;
            break;
        case Replay::Event::Kind::End:
            if (i + 1 != events.size())
                return Fail(error, "impossible input: inputs after the end of the game" + at);
            if (e.turn < 1 || e.score < 0)
                return Fail(error, "impossible input: an end at turn " + std::to_string(e.turn) + at);
            break;
        }
    }
    return true;
}

} // namespace

int Replay::Shots() const
{
    int shots = 0;
    for (const Event& e : events)
        shots += e.kind == Event::Kind::Shot;
    return shots;
}

// Header and trailer take 26 bytes; with one plain shot, one checkpoint shot and an end the total
// is 26 + 5 + 13 + 9 = 53.
std::size_t Replay::EncodedSize() const
{
    std::size_t size = kHeaderBytes + kTrailerBytes;
    for (const Event& e : events)
        size += EventSize(e);
    return size;
}

std::vector<std::byte> Replay::Encode() const
{
    std::vector<std::byte> bytes;
    bytes.reserve(EncodedSize());
    ByteWriter out(bytes);
    out.U32(kMagic);
    out.U8(kFormatVersion);
    out.U32(rulesVersion);
    out.U64(seed);
    out.U8(skipStart ? kSkipStartBit : 0);
    out.I32(startTurn);
    for (const Event& e : events) {
        // The kind fills the high four bits of the tag and leaves the low four for flags: a
        // speed-mode shot with a checkpoint becomes 0x10 | 1 | 4 = 0x15.
        const auto kind = static_cast<std::uint8_t>(static_cast<std::uint8_t>(e.kind) << 4);
        switch (e.kind) {
        case Event::Kind::Shot:
            out.U8(kind | (e.speedMode ? kSpeedBit : 0) | (e.powerMode ? kPowerBit : 0)
                | (e.checkpoint ? kCheckpointBit : 0));
            out.F32(e.angle);
            if (e.checkpoint)
                out.U64(*e.checkpoint);
            break;
        case Event::Kind::Revive:
            out.U8(kind);
            break;
        case Event::Kind::End:
            out.U8(kind);
            out.I32(e.turn);
            out.I32(e.score);
            break;
        }
    }
    // The checksum is computed before U32 appends anything, so it covers every byte ahead of the
    // trailer and not itself.
    out.U32(Crc32(bytes));
    return bytes;
}

std::optional<Replay> Replay::Decode(std::span<const std::byte> bytes, std::uint32_t rulesVersion, std::string& error)
{
    if (bytes.size() > kMaxBytes) {
        error = "too long: " + std::to_string(bytes.size()) + " bytes";
        return std::nullopt;
    }
    if (bytes.size() < kHeaderBytes + kTrailerBytes) {
        error = "unreadable: " + std::to_string(bytes.size()) + " bytes are shorter than a replay";
        return std::nullopt;
    }
    // The size check above guarantees a full header and trailer, so this split stays in range and
    // the header reads below cannot fail.
    const std::span<const std::byte> body = bytes.first(bytes.size() - kTrailerBytes);
    ByteReader trailer(bytes.last(kTrailerBytes));
    ByteReader in(body);
    // Tested before the checksum, so that a file of another kind is reported as not a replay
    // rather than as a damaged one.
    if (in.U32() != kMagic) {
        error = "unreadable: not a replay";
        return std::nullopt;
    }
    if (trailer.U32() != Crc32(body)) {
        error = "unreadable: the check sum does not match (truncated or damaged)";
        return std::nullopt;
    }
    const std::uint8_t format = in.U8();
    if (format != kFormatVersion) {
        error = "unreadable: replay format " + std::to_string(format);
        return std::nullopt;
    }
    Replay replay;
    replay.rulesVersion = in.U32();
    // Checked before the events are parsed, so a replay made under other rules gets this reason
    // and not a complaint about its inputs.
    if (replay.rulesVersion != rulesVersion) {
        error = "another rules version: " + std::to_string(replay.rulesVersion) + ", this game plays "
            + std::to_string(rulesVersion);
        return std::nullopt;
    }
    replay.seed = in.U64();
    const std::uint8_t flags = in.U8();
    replay.skipStart = (flags & kSkipStartBit) != 0;
    replay.startTurn = in.I32();
    if (flags & ~kSkipStartBit) {
        error = "unreadable: unknown start flags";
        return std::nullopt;
    }
    int shots = 0;
    // The body excludes the trailer, so a well-formed replay ends exactly when no bytes are left.
    while (in.ok() && in.left() > 0) {
        const std::uint8_t tag = in.U8();
        Event e;
        // The enum has a fixed underlying type, so a value without a name, such as 0 or 4, is
        // still well defined here and falls to the default case.
        e.kind = static_cast<Event::Kind>(tag >> 4);
        const std::uint8_t low = tag & 0x0F;
        switch (e.kind) {
        case Event::Kind::Shot:
            // Only bit 8 can remain after the mask, so a tag of 0x18 is refused.
            if (low & ~(kSpeedBit | kPowerBit | kCheckpointBit)) {
                error = "unreadable: unknown shot flags";
                return std::nullopt;
            }
            // Counted before the shot is stored, so the list never holds more than kMaxShots
            // shots.
            if (++shots > kMaxShots) {
                error = "too long: more than " + std::to_string(kMaxShots) + " shots";
                return std::nullopt;
            }
            e.speedMode = low & kSpeedBit;
            e.powerMode = low & kPowerBit;
            e.angle = in.F32();
            if (low & kCheckpointBit)
                e.checkpoint = in.U64();
            break;
        case Event::Kind::Revive:
            if (low) {
                error = "unreadable: unknown revive flags";
                return std::nullopt;
            }
            break;
        case Event::Kind::End:
            if (low) {
                error = "unreadable: unknown end flags";
                return std::nullopt;
            }
            e.turn = in.I32();
            e.score = in.I32();
            break;
        default:
            // The tag has already been consumed, so its own position is one byte back.
            error = "unreadable: unknown input " + std::to_string(tag) + " at byte " + std::to_string(in.offset() - 1);
            return std::nullopt;
        }
        // A record cut short reads as zeros; leaving here keeps it out of the list, and the check
        // after the loop reports it.
        if (!in.ok())
            break;
        replay.events.push_back(e);
    }
    if (!in.ok()) {
        error = "unreadable: an input is cut off";
        return std::nullopt;
    }
    // A skip start must be a full hundred from 100 up to kMaxBallCount, so 300 passes and 250 does
    // not; an ordinary game starts at turn 1.
    if (replay.skipStart
            ? (replay.startTurn < 100 || replay.startTurn % 100 != 0 || replay.startTurn > GameStatus::kMaxBallCount)
            : replay.startTurn != 1) {
        error = "impossible input: a game cannot start at turn " + std::to_string(replay.startTurn);
        return std::nullopt;
    }
    if (!CheckOrder(replay.events, error))
        return std::nullopt;
    return replay;
}
