#pragma once

#include "platform/render/sdl/MappedFile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

// One font file mapped into memory, opened at the pixel sizes asked for (a few sizes kept).
class FontFace {
public:
    // Null with one log line when the file cannot be read or parsed.
    static std::shared_ptr<FontFace> Load(const std::string& path);

    FontFace(MappedFile file, std::string path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return _path; }
    // The font at a pixel size (em height); null when SDL_ttf refuses it.
    TTF_Font* AtSize(int pixelSize);
    // Width in pixels of UTF-8 text at a pixel size.
    int MeasurePixels(const std::string& text, int pixelSize);

    struct Metrics {
        int height = 0; // of one line's box
        int lineSkip = 0; // from one baseline to the next
    };
    // Kept for every size asked for, so drawing cached text never reopens the font.
    Metrics MetricsAt(int pixelSize);

    static constexpr int kMaxPixelSize = 512;

private:
    struct Sized {
        int size;
        TTF_Font* font;
        std::uint64_t lastUse;
    };
    static constexpr std::size_t kMaxSizes = 24;

    MappedFile _file;
    std::string _path;
    std::vector<Sized> _sizes;
    std::map<int, Metrics> _metrics;
    std::uint64_t _uses = 0;
};
