#pragma once

#include <memory>
#include <string>
#include <string_view>

class FontFace;

// A font found through fontconfig by family or PostScript name; a shared handle, cheap to copy.
// A font that is missing falls back to another one (one log line); with no font at all the
// handle is invalid, text with it measures 0 and draws nothing.
class Font {
public:
    static constexpr const char* kKoreanFamily = "NanumBarunGothic";
    static constexpr const char* kEnglishFamily = "NanumSquareRound";
    static constexpr const char* kDisplayName = "NanumSquareRoundEB";

    Font() = default;
    // Looked up once per name; later calls return the same font.
    static Font Find(std::string_view name, bool needsKorean = false);
    // The game's three roles: Korean text, English text, the display face.
    static Font Korean();
    static Font English();
    static Font Display();

    bool valid() const { return _info && _info->face; }
    const std::string& requestedName() const;
    const std::string& family() const;
    const std::string& path() const;
    // The requested font itself was found (not a fallback).
    bool exact() const { return _info && _info->exact; }
    bool coversKorean() const { return _info && _info->coversKorean; }

    // Width of the widest line of UTF-8 text at em size `size`, in the units of `size`.
    float MeasureWidth(std::string_view text, float size) const;
    // Distance between baselines at em size `size`, in its units.
    float LineHeight(float size) const;

    // For the drawing code.
    FontFace* face() const { return _info ? _info->face.get() : nullptr; }
    bool operator==(const Font& other) const { return _info == other._info; }

private:
    struct Info {
        std::string requested;
        std::string family;
        std::string path;
        bool exact = false;
        bool coversKorean = false;
        std::shared_ptr<FontFace> face;
    };
    explicit Font(std::shared_ptr<const Info> info)
        : _info(std::move(info))
    {
    }
    static Font Load(std::string_view name, bool needsKorean);

    std::shared_ptr<const Info> _info;
};
