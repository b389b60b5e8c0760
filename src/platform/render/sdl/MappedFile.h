#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// A file mapped read-only into memory: only the pages that are read are brought in, and they are
// shared with the system's file cache (a Korean face is several megabytes, most of it glyphs that
// are never drawn).
class MappedFile {
public:
    // Nothing when the file cannot be opened or mapped, or is empty.
    static std::optional<MappedFile> Open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    const std::uint8_t* data() const { return _data; }
    std::size_t size() const { return _size; }

private:
    MappedFile(const std::uint8_t* data, std::size_t size)
        : _data(data)
        , _size(size)
    {
    }

    const std::uint8_t* _data = nullptr;
    std::size_t _size = 0;
};
