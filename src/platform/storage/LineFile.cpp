/*
 * Adds one line to the end of a file and, once the file passes its limit, rewrites it with only
 * its newest lines. Append works on a descriptor it has checked, while DropOldest loads the file
 * again by its path and replaces it through AtomicFile. No state is kept between calls.
 */
#include "platform/storage/LineFile.h"

#include "platform/core/RegularFile.h"
#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

bool LineFile::Append(
    const std::filesystem::path& path, std::string_view line, std::size_t maxBytes, std::string& error)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info { };
    // fstat() examines the file that was opened, not whatever may be at the path by now.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "is not a regular file";
        return false;
    }
    // Line and newline go out in one write, so with O_APPEND another writer's line does not land
    // between them.
    std::string text(line);
    text.push_back('\n');
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    const std::size_t size = static_cast<std::size_t>(info.st_size) + text.size();
    ::close(fd);
    if (!written) {
        error = "was not fully written";
        return false;
    }
    // With a limit of 1000, a file of 990 bytes and a line of 19 plus its newline make 1010, so it
    // is cut to at most 500. Exactly 1000 is left alone.
    return size <= maxBytes || DropOldest(path, maxBytes / 2, error);
}

bool LineFile::DropOldest(const std::filesystem::path& path, std::size_t keepBytes, std::string& error)
{
    // Room for the lines that arrived since the size was read.
    const RegularFile::Found found = RegularFile::Load(path, keepBytes * 4);
    if (found.kind != RegularFile::Found::Kind::Read) {
        error = "cannot be read to drop its oldest lines";
        return false;
    }
    std::span<const std::byte> rest(found.bytes);
    // Drops whole lines from the front: three lines of 300 bytes with 500 to keep go from 900 to
    // 600 to 300. A last line longer than the limit goes too, leaving an empty file.
    while (rest.size() > keepBytes) {
        const auto* newline = static_cast<const std::byte*>(std::memchr(rest.data(), '\n', rest.size()));
        rest = newline ? rest.subspan(static_cast<std::size_t>(newline - rest.data()) + 1)
                       : std::span<const std::byte>();
    }
    if (!AtomicFile::TryWrite(path, rest, error)) {
        error = "cannot drop its oldest lines: " + error;
        return false;
    }
    return true;
}
