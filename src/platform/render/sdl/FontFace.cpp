/*
 * Serves SDL_ttf fonts of many pixel sizes from one mapped file. Load maps the file and proves it
 * by opening one size; after that AtSize finds or opens a size, dropping the least recently used
 * when the cache is full. MeasurePixels and MetricsAt go through AtSize, but metrics are
 * remembered separately and outlive the font they came from.
 */
#include "platform/render/sdl/FontFace.h"

#include "platform/core/Log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace {
bool EnsureTtf()
{
    if (TTF_WasInit() > 0)
        return true;
    if (TTF_Init() != 0) {
        Log::Error(std::string("FontFace / SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }
    return true;
}
} // namespace

std::shared_ptr<FontFace> FontFace::Load(const std::string& path)
{
    if (!EnsureTtf())
        return nullptr;
    std::optional<MappedFile> file = MappedFile::Open(path);
    if (!file) {
        Log::Error("FontFace / cannot read " + path + " (missing, empty or not a file)");
        return nullptr;
    }
    auto face = std::make_shared<FontFace>(std::move(*file), path);
    if (!face->AtSize(16)) {
        Log::Error("FontFace / not a usable font: " + path);
        return nullptr;
    }
    return face;
}

FontFace::FontFace(MappedFile file, std::string path)
    : _file(std::move(file))
    , _path(std::move(path))
{
}

FontFace::~FontFace()
{
    for (const Sized& s : _sizes)
        TTF_CloseFont(s.font);
}

TTF_Font* FontFace::AtSize(int pixelSize)
{
    // Clamping before the lookup lets odd requests share an entry: 0 is kept as 1, and 2000 as
    // 512.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    ++_uses;
    for (Sized& s : _sizes) {
        if (s.size == pixelSize) {
            s.lastUse = _uses;
            return s.font;
        }
    }
    // The font reads from the mapping for as long as it is open, so _file must outlive it; the
    // destructor closes the fonts before the members go. The 1 passed below makes SDL_ttf close
    // `rw` itself.
    SDL_RWops* rw = SDL_RWFromConstMem(_file.data(), static_cast<int>(_file.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        Log::Warning("FontFace / cannot open " + _path + " at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
        return nullptr;
    }
    // Making room only after the new font has opened means a failure costs no cached size. The
    // evicted pointer dies here, so a TTF_Font* from an earlier call must not be kept across
    // AtSize calls.
    if (_sizes.size() >= kMaxSizes) {
        auto oldest = std::min_element(
            _sizes.begin(), _sizes.end(), [](const Sized& a, const Sized& b) { return a.lastUse < b.lastUse; });
        TTF_CloseFont(oldest->font);
        _sizes.erase(oldest);
    }
    _sizes.push_back({ pixelSize, font, _uses });
    return font;
}

FontFace::Metrics FontFace::MetricsAt(int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (auto it = _metrics.find(pixelSize); it != _metrics.end())
        return it->second;
    Metrics metrics;
    if (TTF_Font* font = AtSize(pixelSize)) {
        metrics.height = TTF_FontHeight(font);
        metrics.lineSkip = TTF_FontLineSkip(font);
        // Only a success is stored; a failed size returns zeros and is tried again next time.
        _metrics.emplace(pixelSize, metrics);
    }
    return metrics;
}

int FontFace::MeasurePixels(const std::string& text, int pixelSize)
{
    TTF_Font* font = AtSize(pixelSize);
    int w = 0;
    int h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return 0;
    return w;
}
