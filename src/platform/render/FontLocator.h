#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Finds font files through fontconfig. fontconfig always answers with *some* font, so the answer
// says whether it is the one asked for.
class FontLocator {
public:
    struct Location {
        std::string path;
        std::string family;
        std::string style;
        bool exact = false; // the requested family or PostScript name was found
        bool coversKorean = false; // has U+AC00
    };

    // `name` is a family ("NanumSquareRound") or a PostScript name ("NanumSquareRoundEB").
    // With `needsKorean`, a font without Hangul is passed over for one that has it.
    // Empty only when the system has no usable font at all.
    static std::optional<Location> Locate(std::string_view name, bool needsKorean);

    // Remembers exact finds in `file` across runs (see FontLocationCache).
    static void UseCache(const std::filesystem::path& file);

    // The file loads as a font and has the digits and Latin letters, and Hangul when the location
    // says it covers Korean.
    static bool LoadsWithGlyphs(const Location& location);

    // Case and spaces ignored: "Nanum Square Round" names NanumSquareRound.
    static bool SameName(std::string_view a, std::string_view b);

private:
    static std::optional<Location> Search(std::string_view name, bool needsKorean);
};
