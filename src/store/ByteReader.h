#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Little-endian fields read from untrusted bytes. A read past the end yields zero and marks the
// reader failed; the caller checks `ok()` once after a group of reads.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::byte> bytes)
        : _bytes(bytes)
    {
    }

    std::uint8_t U8();
    std::uint32_t U32();
    std::uint64_t U64();
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    float F32();

    bool ok() const { return _ok; }
    std::size_t offset() const { return _offset; }
    std::size_t left() const { return _bytes.size() - _offset; }

private:
    std::span<const std::byte> _bytes;
    std::size_t _offset = 0;
    bool _ok = true;
};
