/*
 * Copies a picture into a folder by way of a temporary file in that same folder, then gives it the
 * first free numbered name. Store() loads the source, makes the folder, writes and syncs the
 * temporary, and tries names from FileName() through PlaceWithoutReplacing() until one is free.
 * Failures after the temporary exists discard it, so no partial picture is left under a final
 * name.
 */
#include "platform/share/SavedPicture.h"

#include "platform/core/RegularFile.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr std::size_t kLargestPicture = 256 * 1024 * 1024;

std::string Reason(const char* step, int error)
{
    return std::string(step) + ": " + std::generic_category().message(error);
}

// Moves the finished temporary to `target` unless something is there; EEXIST when it is.
int PlaceWithoutReplacing(const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    // The check for an existing name and the move are one step in the kernel, so a file created by
    // another process in between is not overwritten.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // These codes mean that this kind of rename is not available here; others, EEXIST among them,
    // are the answer itself.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without the no-replace rename still refuses to link over a name.
    if (::link(temporary.c_str(), target.c_str()) != 0)
        return errno;
    ::unlink(temporary.c_str());
    return 0;
}

} // namespace

std::string SavedPicture::Stem(std::chrono::system_clock::time_point moment, std::chrono::seconds localOffset)
{
    // The offset is added first and the sum is then split as if it were UTC, which gives local
    // time without the process's time zone: 02:12:05 UTC with 3600 seconds becomes 03-12-05.
    const std::time_t local = std::chrono::system_clock::to_time_t(moment + localOffset);
    std::tm fields {};
    ::gmtime_r(&local, &fields);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H-%M-%S", &fields);
    return "Tumbleshot " + std::string(text, length);
}

std::string SavedPicture::FileName(std::string_view stem, int number)
{
    std::string name(stem);
    if (number > 1)
        name += " (" + std::to_string(number) + ")";
    return name + ".png";
}

std::optional<std::filesystem::path> SavedPicture::Store(
    const std::filesystem::path& folder, std::string_view stem, const std::filesystem::path& source, std::string& error)
{
    // Read before the folder is made, so an unreadable source leaves no new folder behind.
    const RegularFile::Found picture = RegularFile::Load(source, kLargestPicture);
    if (picture.kind != RegularFile::Found::Kind::Read) {
        error = "cannot read " + source.string() + (picture.reason.empty() ? "" : ": " + picture.reason);
        return std::nullopt;
    }
    if (!AppFolders::CreatePrivateFolder(folder)) {
        error = "no folder at " + folder.string();
        return std::nullopt;
    }
    std::optional<AtomicFile::Temporary> temporary = AtomicFile::CreateTemporary(folder / FileName(stem, 1));
    if (!temporary) {
        error = "cannot write in " + folder.string();
        return std::nullopt;
    }
    std::FILE* file = ::fdopen(temporary->fd, "wb");
    if (!file) {
        error = Reason("open", errno);
        AtomicFile::Discard(*temporary);
        return std::nullopt;
    }
    // The stream owns the descriptor now and fclose() will close it; -1 keeps Discard() from
    // closing it a second time.
    temporary->fd = -1;
    // The sync comes before the rename so that the final name does not appear ahead of its data.
    // The temporary starts as 0600, and fchmod() opens the picture to other readers regardless of
    // the umask.
    const bool written = std::fwrite(picture.bytes.data(), 1, picture.bytes.size(), file) == picture.bytes.size()
        && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && ::fchmod(::fileno(file), 0644) == 0;
    // Saved here because fclose() may change errno.
    const int writeError = errno;
    // fclose() stands first so that the stream is closed even when writing failed.
    if (std::fclose(file) != 0 || !written) {
        error = Reason("write", written ? errno : writeError);
        AtomicFile::Discard(*temporary);
        return std::nullopt;
    }
    for (int number = 1; number <= kMaxNumber; ++number) {
        const std::filesystem::path target = folder / FileName(stem, number);
        const int placed = PlaceWithoutReplacing(temporary->path, target);
        if (placed == 0) {
            temporary->path.clear();
            return target;
        }
        // A taken name leaves the temporary in place for the next number; another error would not
        // be cured by a new name.
        if (placed != EEXIST) {
            error = Reason("rename", placed);
            AtomicFile::Discard(*temporary);
            return std::nullopt;
        }
    }
    error = "every name up to " + FileName(stem, kMaxNumber) + " is taken";
    AtomicFile::Discard(*temporary);
    return std::nullopt;
}
