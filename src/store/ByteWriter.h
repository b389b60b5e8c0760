#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Little-endian fields appended to a byte buffer, for the game's small binary files.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::byte>& bytes)
        : _bytes(bytes)
    {
    }

    void U8(std::uint8_t value);
    void U32(std::uint32_t value);
    void U64(std::uint64_t value);
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    // A float by its bits, so that it reads back exactly.
    void F32(float value);

private:
    std::vector<std::byte>& _bytes;
};
