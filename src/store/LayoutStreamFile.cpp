/*
 * Keeps two states of the layout's random stream in a fixed 60-byte record: a magic number, then
 * the previous and the latest entry at 28 bytes each. Save encodes them and hands the bytes to the
 * save writer; Load reads them back and lets Decode pick the entry by turn.
 */
#include "store/LayoutStreamFile.h"

#include "online/FN.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveWriter.h"
#include "store/ByteReader.h"
#include "store/ByteWriter.h"

namespace {
constexpr std::uint32_t kMagic = 0x314C5354; // "TSL1"

void Put(ByteWriter& out, const LayoutStreamFile::Entry& entry)
{
    out.I32(entry.turn);
    out.U64(entry.seed);
    for (std::uint32_t word : entry.state)
        out.U32(word);
}

// Must read the fields in the order Put writes them.
LayoutStreamFile::Entry Take(ByteReader& in)
{
    LayoutStreamFile::Entry entry;
    entry.turn = in.I32();
    entry.seed = in.U64();
    for (std::uint32_t& word : entry.state)
        word = in.U32();
    return entry;
}

std::string PathOfFile() { return FN::_SaveDataPath_Internal() + LayoutStreamFile::kFileName; }
} // namespace

std::vector<std::byte> LayoutStreamFile::Encode(const Entry& previous, const Entry& latest)
{
    std::vector<std::byte> bytes;
    bytes.reserve(kBytes);
    ByteWriter out(bytes);
    out.U32(kMagic);
    Put(out, previous);
    Put(out, latest);
    return bytes;
}

std::optional<LayoutStreamFile::Entry> LayoutStreamFile::Decode(std::span<const std::byte> bytes, std::int32_t turn)
{
    // With the exact size known, none of the reads below can run past the end, so ok() is not
    // asked.
    if (bytes.size() != kBytes)
        return std::nullopt;
    ByteReader in(bytes);
    if (in.U32() != kMagic)
        return std::nullopt;
    const Entry previous = Take(in);
    const Entry latest = Take(in);
    if (latest.turn == turn)
        return latest;
    if (previous.turn == turn)
        return previous;
    return std::nullopt;
}

void LayoutStreamFile::Save(const Entry& previous, const Entry& latest)
{
    SaveWriter::Instance().Save(PathOfFile(), Encode(previous, latest), kFileName);
}

std::optional<LayoutStreamFile::Entry> LayoutStreamFile::Load(std::int32_t turn)
{
    // The limit is one byte above the valid size, so a longer file cannot be cut down to one
    // Decode accepts.
    const auto bytes = AtomicFile::Read(PathOfFile(), kBytes + 1);
    if (!bytes)
        return std::nullopt;
    return Decode(*bytes, turn);
}
