#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class Texture;

// The more-games picture folder: which names may become files there, what counts as a kept
// picture, and the only code that deletes anything in it. Nothing here follows a link or leaves
// the folder.
class MoreGamesPictures {
public:
    // A picture, downloaded or kept, may be at most this large (bytes) and this wide and high (pixels).
    static constexpr std::size_t kMaxBytes = 1024 * 1024;
    static constexpr int kMaxSide = 2048;

    // The folder: "MoreGames" in the application's cache folder.
    static std::filesystem::path FolderPath();
    // "Korean" when the system language is Korean, "English" for every other.
    static std::string LanguageWord();
    // A texture name becomes part of a file name only when it is 1 to 64 letters, digits, '_' or '-'.
    static bool IsUsableName(std::string_view textureName);

    // Makes sure the folder is a real folder (created when missing, never a link) and, with
    // `empty`, deletes every file directly in it. False, with one error line, when it cannot.
    static bool PrepareFolder(const std::filesystem::path& folder, bool empty);
    // A regular file (not a link) stands at `path`.
    static bool IsKept(const std::filesystem::path& path);

    // The decoded picture kept at `path`, or null (logged) when it cannot be read or decoded.
    static std::shared_ptr<Texture> Read(const std::filesystem::path& path);
    // Null (logged) when `bytes` are not a PNG picture within the limits.
    static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes);
    // Writes the picture as PNG, replacing the file atomically; false (logged) on failure.
    static bool Save(const std::filesystem::path& path, const Texture& picture);
};
