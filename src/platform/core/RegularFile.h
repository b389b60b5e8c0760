#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Reads whole regular files without following a link and without waiting on a pipe or device.
class RegularFile {
public:
    // What a read found at a path.
    struct Found {
        enum class Kind {
            Missing, // nothing there (`reason` says so when it vanished while being opened)
            Read, // a regular file, whole in `bytes`
            TooLarge, // a regular file larger than the limit
            Unreadable, // a link, pipe, folder or device, or a file that cannot be opened or read
        };
        Kind kind = Kind::Missing;
        std::vector<std::byte> bytes;
        std::string reason; // empty for a plain Missing and for Read
    };

    // Opens with O_NONBLOCK|O_NOFOLLOW, checks for a regular file, then reads it. Logs nothing:
    // the caller knows what each outcome means to it.
    static Found Load(const std::filesystem::path& path, std::size_t maxBytes);

    // Tests only: called with the path between the check of a file and its opening.
    static void SetOpenSeam(std::function<void(const std::filesystem::path&)> seam);
};
