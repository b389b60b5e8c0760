/*
 * Folds bytes into the running hash eight at a time, so the result depends on their order and on
 * how they were split between calls.
 */
#include "platform/render/sdl/FrameFingerprint.h"

#include <cstring>

namespace {

std::uint64_t Step(std::uint64_t hash, std::uint64_t word)
{
    word *= 0x87c37b91114253d5ull;
    word = (word << 31) | (word >> 33);
    hash ^= word * 0x4cf5ad432745937full;
    hash = (hash << 27) | (hash >> 37);
    return hash * 5 + 0x52dce729;
}

} // namespace

void FrameFingerprint::MixBytes(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t hash = _hash;
    for (; size >= 8; size -= 8, bytes += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, 8);
        hash = Step(hash, word);
    }
    if (size > 0) {
        // The tail holds at most 7 bytes, which leaves the top byte of a little-endian word free
        // for the length: 3 for three bytes.
        std::uint64_t word = size;
        std::memcpy(&word, bytes, size);
        hash = Step(hash, word ^ (static_cast<std::uint64_t>(size) << 56));
    }
    _hash = hash;
}
