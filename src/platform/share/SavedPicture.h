#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// A shared picture kept for the player under a name of its own: a copy never replaces a file
// that is already there.
class SavedPicture {
public:
    // "Tumbleshot 2026-12-26 03-12-05" for that moment in local time.
    static std::string Stem(std::chrono::system_clock::time_point moment, std::chrono::seconds localOffset);
    // "STEM.png" for the first number, then "STEM (2).png", "STEM (3).png" and so on.
    static std::string FileName(std::string_view stem, int number);

    // Copies the PNG at `source` (a regular file, no link followed) into `folder`, made when
    // missing, under the first free name for `stem`. The copy appears whole or not at all.
    // Its path, or nothing with `error` saying why.
    static std::optional<std::filesystem::path> Store(const std::filesystem::path& folder, std::string_view stem,
        const std::filesystem::path& source, std::string& error);

    // Names tried before giving up.
    static constexpr int kMaxNumber = 100;
};
