#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// Whole-file reads and crash-safe whole-file replaces. A kill at any moment leaves either the old
// or the new contents at the path, never a mix.
class AtomicFile {
public:
    // Writes a temporary file beside `path`, flushes it to disk, renames it over `path` and
    // flushes the folder. False (and one log line) on any failure; the old file is then kept.
    static bool Write(const std::filesystem::path& path, std::span<const std::byte> bytes);
    static bool Write(const std::filesystem::path& path, std::string_view bytes);

    // The whole file, or nothing when it is missing, unreadable, not a regular file or larger
    // than `maxBytes`. Logs nothing: the caller knows what a failure means to it.
    static std::optional<std::vector<std::byte>> Read(const std::filesystem::path& path, std::size_t maxBytes);

    // The name of the temporary file that Write() uses for `path`.
    static std::filesystem::path TemporaryPath(const std::filesystem::path& path);
};
