#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// A file of lines that only grows at its end (an event journal), kept below a size: when a line
// takes it past `maxBytes`, the oldest lines go until half of that is left. Appending never
// follows a link and never waits on a pipe or device; whatever is not a regular file is left as
// it is. Failures are described in `error`, for the caller to log with its own tag.
class LineFile {
public:
    static bool Append(
        const std::filesystem::path& path, std::string_view line, std::size_t maxBytes, std::string& error);

private:
    static bool DropOldest(const std::filesystem::path& path, std::size_t keepBytes, std::string& error);
};
