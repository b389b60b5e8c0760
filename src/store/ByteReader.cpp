/*
 * Builds integers from single bytes, lowest first, so the result does not depend on the host's
 * byte order.
 */
#include "store/ByteReader.h"

#include <bit>

std::uint8_t ByteReader::U8()
{
    if (_offset >= _bytes.size()) {
        _ok = false;
        return 0;
    }
    return static_cast<std::uint8_t>(_bytes[_offset++]);
}

std::uint32_t ByteReader::U32()
{
    // A cut-off field also uses up the remaining bytes, so later reads fail instead of returning
    // its leftovers.
    if (left() < 4) {
        _ok = false;
        _offset = _bytes.size();
        return 0;
    }
    std::uint32_t value = 0;
    for (int shift = 0; shift < 32; shift += 8)
        value |= static_cast<std::uint32_t>(U8()) << shift;
    return value;
}

std::uint64_t ByteReader::U64()
{
    // Read in its own statement because the operands of | have no fixed evaluation order.
    const std::uint64_t low = U32();
    return low | (static_cast<std::uint64_t>(U32()) << 32);
}

float ByteReader::F32() { return std::bit_cast<float>(U32()); }
