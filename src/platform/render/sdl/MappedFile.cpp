/*
 * Owns one read-only mapping of a file, made by Open, passed on by moves and released by the last
 * holder's destructor.
 */
#include "platform/render/sdl/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

std::optional<MappedFile> MappedFile::Open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info { };
    void* mapped = MAP_FAILED;
    // mmap rejects a length of zero, and a directory or pipe has no usable size, so those keep
    // MAP_FAILED and end as nullopt.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        mapped = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives the descriptor.
    ::close(fd);
    if (mapped == MAP_FAILED)
        return std::nullopt;
    return MappedFile(static_cast<const std::uint8_t*>(mapped), static_cast<std::size_t>(info.st_size));
}

// The source is left null and empty, so its destructor unmaps nothing and the mapping is released
// once.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : _data(std::exchange(other._data, nullptr))
    , _size(std::exchange(other._size, 0))
{
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        // The mapping held so far must go before its address is overwritten.
        if (_data)
            ::munmap(const_cast<std::uint8_t*>(_data), _size);
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    if (_data)
        ::munmap(const_cast<std::uint8_t*>(_data), _size);
}
