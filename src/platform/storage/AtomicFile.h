#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Whole-file reads and crash-safe whole-file replaces. A kill at any moment leaves either the old
// or the new contents at the path, never a mix. Neither a read nor a write goes through a link,
// and a read never waits on a pipe or device (see RegularFile).
class AtomicFile {
public:
    // A new private file beside its target, to be renamed over it.
    struct Temporary {
        int fd = -1;
        std::filesystem::path path;
    };

    // Writes a unique temporary file beside `path`, flushes it to disk and renames it over `path`
    // (over a regular file or a link only: a device, pipe or socket at `path` fails the write).
    // False (and one log line) on any failure; the old file is then kept.
    static bool Write(const std::filesystem::path& path, std::span<const std::byte> bytes);
    static bool Write(const std::filesystem::path& path, std::string_view bytes);
    // As Write(), but a failure is described in `error` ("rename failed: ...") instead of the log,
    // for a thread that must not write to it.
    static bool TryWrite(const std::filesystem::path& path, std::span<const std::byte> bytes, std::string& error);

    // The bytes when RegularFile::Load() read the file, else nothing.
    static std::optional<std::vector<std::byte>> Read(const std::filesystem::path& path, std::size_t maxBytes);

    // Renames a damaged file to "PATH.bad" (replacing the one kept before) so it can be recovered.
    static bool KeepAsBad(const std::filesystem::path& path);

    // Created with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600 in the target's folder; temporaries of
    // the same target left by a process that no longer runs are removed first. Logs a failure.
    static std::optional<Temporary> CreateTemporary(const std::filesystem::path& target);
    // Flushes and closes the temporary and renames it over `target`; removes it on a failure.
    static bool Commit(Temporary& temporary, const std::filesystem::path& target);
    static void Discard(Temporary& temporary);
    // The start of every temporary's name for `path` ("PATH.tmp").
    static std::filesystem::path TemporaryPath(const std::filesystem::path& path);

private:
    struct Failure {
        const char* step = "";
        int error = 0;
    };

    static std::optional<Temporary> OpenTemporary(const std::filesystem::path& target, int& error);
    static bool CommitQuietly(Temporary& temporary, const std::filesystem::path& target, Failure& failure);
};
