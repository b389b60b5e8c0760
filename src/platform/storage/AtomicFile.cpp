/*
 * Replaces a whole file by filling a temporary beside it, syncing it and renaming it over the
 * target; it also reads whole files and sets damaged ones aside. TryWrite runs OpenTemporary,
 * WriteAll and CommitQuietly in that order, while CreateTemporary and Commit wrap the first and
 * last step with logging for a caller that fills the file itself. The fields of a Temporary record
 * what is still to be cleaned up: an fd of -1 and an empty path mean nothing is. The helpers
 * without logging pass the failed step and its errno back to their caller.
 */
#include "platform/storage/AtomicFile.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

void LogFailure(const std::filesystem::path& path, const char* step, int error)
{
    Log::Error("AtomicFile.Write() / " + path.string() + ": " + step + " failed: " + std::strerror(error));
}

// write() may take fewer bytes than asked, so the loop carries on from where it stopped, and a
// call interrupted by a signal is repeated. After false, errno still holds the reason, which the
// caller must read before making another call.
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

// "NAME.tmp" (the fixed name of earlier builds) or "NAME.tmp-PID-..." of a process that has ended.
bool IsStaleTemporary(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return false;
    if (name.size() == prefix.size())
        return true;
    if (name[prefix.size()] != '-')
        return false;
    // For "save.tmp-1234-ab" and the prefix "save.tmp" this is "1234-ab"; the number ends at the
    // dash, giving process 1234.
    const std::string_view rest = name.substr(prefix.size() + 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    // from_chars accepts a minus sign, and kill() takes zero or a negative number as a group of
    // processes, so only positive ids go on.
    if (error != std::errc() || end == rest.data() || pid <= 0)
        return false;
    // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves that it
    // has ended; EPERM means it runs under another user, and its file is kept.
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = AtomicFile::TemporaryPath(target).filename().string();
    std::error_code error;
    for (std::filesystem::directory_iterator it(target.parent_path(), error), end; !error && it != end;
         it.increment(error)) {
        const std::filesystem::path& entry = it->path();
        // lstat() looks at the entry itself, so a link is judged and removed as a link and its
        // target is not touched.
        struct stat info { };
        // A folder is left alone: nothing of ours is ever one.
        if (IsStaleTemporary(entry.filename().string(), prefix) && ::lstat(entry.c_str(), &info) == 0
            && !S_ISDIR(info.st_mode))
            ::unlink(entry.c_str());
    }
}

std::string UniqueSuffix()
{
    unsigned int random = 0;
    // The fallback need not be unique: O_EXCL refuses a name already in use, and OpenTemporary
    // then tries another suffix.
    if (::getrandom(&random, sizeof random, 0) != sizeof random)
        random = static_cast<unsigned int>(::clock());
    char hex[16];
    // to_chars writes no terminating null, so the end pointer bounds the string. Process 1234 with
    // the number 255 gives "-1234-ff".
    const auto end = std::to_chars(hex, hex + sizeof hex, random, 16).ptr;
    return "-" + std::to_string(::getpid()) + "-" + std::string(hex, end);
}

} // namespace

std::filesystem::path AtomicFile::TemporaryPath(const std::filesystem::path& path)
{
    std::filesystem::path temporary = path;
    // += extends the file name, where /= would add a path component: "dir/save" becomes
    // "dir/save.tmp".
    temporary += ".tmp";
    return temporary;
}

std::optional<AtomicFile::Temporary> AtomicFile::OpenTemporary(const std::filesystem::path& target, int& error)
{
    RemoveStaleTemporaries(target);
    // Only a name already taken is worth another attempt, each with a new suffix; any other error
    // ends the loop at once.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::filesystem::path name = TemporaryPath(target);
        name += UniqueSuffix();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The umask can remove bits from the mode given to open(); this sets exactly 0600.
            if (::fchmod(fd, 0600) == 0)
                return Temporary { fd, std::move(name) };
            // Kept before close() and unlink(), which may change errno.
            error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            return std::nullopt;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    return std::nullopt;
}

// Uses up the temporary either way: a failure discards it, and success clears both fields, so a
// later Discard has nothing to do.
bool AtomicFile::CommitQuietly(Temporary& temporary, const std::filesystem::path& target, Failure& failure)
{
    // The errno arrives by value, so the calls inside Discard cannot replace the one reported.
    const auto fail = [&](const char* step, int error) {
        failure = { step, error };
        Discard(temporary);
        return false;
    };
    // Must come before the rename; otherwise a power cut could leave the new name on disk without
    // its contents.
    if (::fsync(temporary.fd) != 0)
        return fail("write", errno);
    const int fd = temporary.fd;
    // Linux releases the descriptor even when close() reports an error. Were it still set, Discard
    // would close the number again, perhaps after another thread had been given it.
    temporary.fd = -1;
    if (::close(fd) != 0)
        return fail("close", errno);
    // rename() replaces a link at the target itself, never what it points at; a device, pipe or
    // socket stays (as root a rename would put a file in place of /dev/full).
    struct stat info { };
    // A target that does not exist fails lstat() and goes on to the rename, which creates it. No
    // system call has failed in the refused case, so EPERM is supplied by hand.
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return fail("rename over a non-regular file", EPERM);
    if (::rename(temporary.path.c_str(), target.c_str()) != 0)
        return fail("rename", errno);
    temporary.path.clear();
    // The folder is not synced: a kill cannot undo a rename, and after a power cut the folder
    // shows the old file or the new one, both whole.
    return true;
}

std::optional<AtomicFile::Temporary> AtomicFile::CreateTemporary(const std::filesystem::path& target)
{
    int error = 0;
    std::optional<Temporary> temporary = OpenTemporary(target, error);
    if (!temporary)
        LogFailure(target, "open", error);
    return temporary;
}

void AtomicFile::Discard(Temporary& temporary)
{
    if (temporary.fd >= 0)
        ::close(temporary.fd);
    temporary.fd = -1;
    if (!temporary.path.empty())
        ::unlink(temporary.path.c_str());
    temporary.path.clear();
}

bool AtomicFile::Commit(Temporary& temporary, const std::filesystem::path& target)
{
    Failure failure;
    if (CommitQuietly(temporary, target, failure))
        return true;
    LogFailure(target, failure.step, failure.error);
    return false;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::span<const std::byte> bytes)
{
    std::string error;
    if (TryWrite(path, bytes, error))
        return true;
    Log::Error("AtomicFile.Write() / " + path.string() + ": " + error);
    return false;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes)
{
    return Write(path, std::as_bytes(std::span<const char>(bytes.data(), bytes.size())));
}

bool AtomicFile::TryWrite(const std::filesystem::path& path, std::span<const std::byte> bytes, std::string& error)
{
    // OpenTemporary fills in only the error number, so the step is named beforehand.
    Failure failure { "open", 0 };
    std::optional<Temporary> temporary = OpenTemporary(path, failure.error);
    if (temporary) {
        if (WriteAll(temporary->fd, bytes.data(), bytes.size())) {
            if (CommitQuietly(*temporary, path, failure))
                return true;
        } else {
            // errno must be read before Discard makes its own calls.
            failure = { "write", errno };
            Discard(*temporary);
        }
    }
    error = std::string(failure.step) + " failed: " + std::generic_category().message(failure.error);
    return false;
}

bool AtomicFile::KeepAsBad(const std::filesystem::path& path)
{
    std::filesystem::path kept = path;
    kept += ".bad";
    // Nothing is logged here; the caller learns of a failure from the result alone.
    return ::rename(path.c_str(), kept.c_str()) == 0;
}

std::optional<std::vector<std::byte>> AtomicFile::Read(const std::filesystem::path& path, std::size_t maxBytes)
{
    RegularFile::Found found = RegularFile::Load(path, maxBytes);
    if (found.kind != RegularFile::Found::Kind::Read)
        return std::nullopt;
    return std::move(found.bytes);
}
