/*
 * Appends integers lowest byte first by shifting, whatever the host's byte order: 0x01020304 is
 * stored as 04 03 02 01.
 */
#include "store/ByteWriter.h"

#include <bit>

void ByteWriter::U8(std::uint8_t value) { _bytes.push_back(static_cast<std::byte>(value)); }

void ByteWriter::U32(std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        U8(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::U64(std::uint64_t value)
{
    // Low half first, as ByteReader::U64 expects.
    U32(static_cast<std::uint32_t>(value));
    U32(static_cast<std::uint32_t>(value >> 32));
}

void ByteWriter::F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
