/*
 * Loads a file in two looks: lstat() judges the path, then fstat() judges what was really opened,
 * and both must name the same file. Only then is the size held against the limit and the content
 * read into a buffer of that size. Each outcome comes back as a Found with a kind and, for a
 * failure, a reason worded to follow a file name in a log line.
 */
#include "platform/core/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<void(const std::filesystem::path&)>& OpenSeam()
{
    static std::function<void(const std::filesystem::path&)> seam;
    return seam;
}

RegularFile::Found Refused(std::string reason)
{
    return { RegularFile::Found::Kind::Unreadable, {}, std::move(reason) };
}

// Reads an open regular file of `size` bytes; one byte more than that is seen as growth.
bool ReadAll(int fd, std::vector<std::byte>& bytes)
{
    std::size_t filled = 0;
    std::byte probe {};
    while (true) {
        // Once the buffer is full, one more byte is asked for. For a 10-byte file, the read after
        // byte 10 returns 0 at the end of the file, or 1 if it has grown.
        std::byte* target = filled < bytes.size() ? bytes.data() + filled : &probe;
        const std::size_t room = filled < bytes.size() ? bytes.size() - filled : 1;
        const ssize_t got = ::read(fd, target, room);
        // A signal interrupted the read before any data came; try again.
        if (got < 0 && errno == EINTR)
            continue;
        // A read error leaves its errno, while growth sets none; Load() tells the two apart by
        // that.
        if (got < 0 || (got > 0 && filled >= bytes.size()))
            return false;
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    // A file that shrank since fstat() yields just the bytes it still had.
    bytes.resize(filled);
    return true;
}

} // namespace

void RegularFile::SetOpenSeam(std::function<void(const std::filesystem::path&)> seam) { OpenSeam() = std::move(seam); }

RegularFile::Found RegularFile::Load(const std::filesystem::path& path, std::size_t maxBytes)
{
    struct stat checked { };
    if (::lstat(path.c_str(), &checked) != 0) {
        if (errno == ENOENT)
            return {};
        return Refused(std::string("cannot be checked: ") + std::strerror(errno));
    }
    if (S_ISLNK(checked.st_mode))
        return Refused("is a link");
    if (!S_ISREG(checked.st_mode))
        return Refused("is not a regular file");
    if (OpenSeam())
        OpenSeam()(path);
    // O_NONBLOCK: whatever was swapped in since the check, opening it must not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return { Found::Kind::Missing, {}, "vanished while being opened" };
        return Refused(
            errno == ELOOP ? std::string("is a link") : std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat opened { };
    // The branches below fill `found` instead of returning, so that they all reach the close().
    Found found;
    // Inode and device together identify a file, so another regular file put at the path is
    // noticed too.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != checked.st_ino
        || opened.st_dev != checked.st_dev)
        found = Refused("was replaced while being opened");
    else if (static_cast<std::size_t>(opened.st_size) > maxBytes)
        found = { Found::Kind::TooLarge, {}, "is larger than " + std::to_string(maxBytes) + " bytes" };
    else {
        found.kind = Found::Kind::Read;
        found.bytes.resize(static_cast<std::size_t>(opened.st_size));
        // Cleared so that an older error is not taken for a read failure.
        errno = 0;
        if (!ReadAll(fd, found.bytes))
            found = Refused(
                errno != 0 ? std::string("cannot be read: ") + std::strerror(errno) : "grew while being read");
    }
    ::close(fd);
    return found;
}
