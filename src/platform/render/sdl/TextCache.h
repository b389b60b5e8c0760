#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class FontFace;

// Rendered lines of text as textures, keyed by (font, pixel size, text), least recently used
// dropped beyond a bound. White glyphs: draws tint them.
class TextCache {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // A texture for one line; an empty line (or a failure) gives a null texture.
    Line Get(FontFace& face, int pixelSize, std::string_view text);
    // Drops the least recently used lines while over the bounds; call when no draw is pending.
    void Trim();
    std::size_t size() const { return _lines.size(); }

    static constexpr std::size_t kMaxLines = 512;
    static constexpr std::size_t kMaxBytes = 32u << 20;

private:
    struct Entry {
        Line line;
        std::uint64_t lastUse = 0;
        std::size_t bytes = 0;
    };
    void MakeKey(const FontFace& face, int pixelSize, std::string_view text);
    SDL_Texture* MakeTexture(SDL_Surface* surface) const;

    SDL_Renderer* _renderer;
    bool _software = false;
    std::unordered_map<std::string, Entry> _lines;
    std::string _key; // reused so that a lookup does not allocate
    std::string _text;
    std::uint64_t _uses = 0;
    std::size_t _bytes = 0;
};
