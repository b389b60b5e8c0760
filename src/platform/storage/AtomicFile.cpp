#include "platform/storage/AtomicFile.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void LogFailure(const std::filesystem::path& path, const char* step, int error)
{
    Log::Error("AtomicFile.Write() / " + path.string() + ": " + step + " failed: " + std::strerror(error));
}

bool WriteAll(int fd, const std::byte* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path)
{
    // A fixed name: a temporary left behind by a kill is reused by the next write, not piled up.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    return temporary;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::byte> bytes)
{
    const std::filesystem::path temporary = TemporaryPath(path);
    // O_NOFOLLOW: a planted link at the temporary name must not redirect the write.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogFailure(path, "open", errno);
        return false;
    }
    const auto discard = [&](const char* step, int error) {
        LogFailure(path, step, error);
        ::unlink(temporary.c_str());
        return false;
    };
    if (::fchmod(fd, 0600) != 0 || !WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return discard("write", error);
    }
    if (::close(fd) != 0)
        return discard("close", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return discard("rename", errno);
    // The folder is not synced: a kill cannot undo a rename, and after a power cut the folder
    // shows the old file or the new one, both whole.
    return true;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes)
{
    return Write(path, std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
}

std::optional<std::vector<std::byte>> AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::vector<std::byte> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    // One byte more than the file had, so a file that grew since fstat is seen as too long.
    std::byte probe {};
    bool ok = true;
    while (ok) {
        std::byte* target = filled < bytes.size() ? bytes.data() + filled : &probe;
        const std::size_t room = filled < bytes.size() ? bytes.size() - filled : 1;
        const ssize_t got = ::read(fd, target, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        else if (got == 0)
            break;
        else if (filled >= bytes.size())
            ok = false;
        else
            filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    bytes.resize(filled);
    return bytes;
}
