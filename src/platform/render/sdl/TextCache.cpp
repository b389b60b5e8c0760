/*
 * Renders a line of UTF-8 text in white once and keeps it as an SDL texture for later requests
 * with the same font object, pixel size and bytes. Get builds the key, stamps the entry with a
 * running use counter and renders on a miss. It never evicts, so the textures it returns stay
 * valid until Trim or the destructor destroys them.
 */
#include "platform/render/sdl/TextCache.h"

#include "platform/core/Log.h"
#include "platform/render/sdl/FontFace.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <vector>

TextCache::TextCache(SDL_Renderer* renderer)
    : _renderer(renderer)
{
    SDL_RendererInfo info {};
    // A null renderer or a failed query leaves this false, and textures are then made the ordinary
    // way.
    _software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

TextCache::~TextCache()
{
    for (auto& [key, entry] : _lines)
        if (entry.line.texture)
            SDL_DestroyTexture(entry.line.texture);
}

SDL_Texture* TextCache::MakeTexture(SDL_Surface* surface) const
{
    if (!_software || surface->format->format != SDL_PIXELFORMAT_ARGB8888)
        return SDL_CreateTextureFromSurface(_renderer, surface);
    // Streaming, so that the canvas can read the line to blend it into its picture itself.
    SDL_Texture* texture
        = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    // A texture without its pixels is destroyed, so null is the one sign of failure for the
    // caller.
    if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    return texture;
}

void TextCache::MakeKey(const FontFace& face, int pixelSize, std::string_view text)
{
    const FontFace* facePtr = &face;
    // The pointer and the size have fixed lengths, so the text after them cannot be confused with
    // them; with 8-byte pointers and 4-byte ints, "Hi" makes a 14-byte key. The face is known by
    // its address only, so it must outlive its cached lines.
    _key.resize(sizeof(facePtr) + sizeof(pixelSize));
    std::memcpy(_key.data(), &facePtr, sizeof(facePtr));
    std::memcpy(_key.data() + sizeof(facePtr), &pixelSize, sizeof(pixelSize));
    _key.append(text);
}

TextCache::Line TextCache::Get(FontFace& face, int pixelSize, std::string_view text)
{
    if (text.empty())
        return {};
    MakeKey(face, pixelSize, text);
    ++_uses;
    if (auto it = _lines.find(_key); it != _lines.end()) {
        it->second.lastUse = _uses;
        return it->second.line;
    }
    Entry entry;
    entry.lastUse = _uses;
    TTF_Font* font = face.AtSize(pixelSize);
    // A string_view need not end in a zero byte, which SDL_ttf expects, hence the copy.
    _text.assign(text);
    SDL_Surface* surface
        = font ? TTF_RenderUTF8_Blended(font, _text.c_str(), SDL_Color { 255, 255, 255, 255 }) : nullptr;
    if (surface) {
        entry.line.texture = MakeTexture(surface);
        entry.line.width = surface->w;
        entry.line.height = surface->h;
        entry.bytes = static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h) * 4;
        SDL_FreeSurface(surface);
    }
    if (!entry.line.texture) {
        // Remembered as empty so that a failing text is not retried every frame.
        Log::Warning("TextCache / cannot draw text at " + std::to_string(pixelSize) + " px: " + SDL_GetError());
        // Also clears the width and height set when the text rendered but its texture could not be
        // made.
        entry.line = {};
    } else {
        SDL_SetTextureBlendMode(entry.line.texture, SDL_BLENDMODE_BLEND);
    }
    _bytes += entry.bytes;
    return _lines.emplace(_key, entry).first->second.line;
}

void TextCache::Trim()
{
    if (_lines.size() <= kMaxLines && _bytes <= kMaxBytes)
        return;
    // Down to three quarters of the bounds, so trimming is rare.
    std::vector<std::pair<std::uint64_t, const std::string*>> byAge;
    byAge.reserve(_lines.size());
    for (const auto& [key, entry] : _lines)
        byAge.emplace_back(entry.lastUse, &key);
    // Each Get raises the counter, so use numbers are unique and the oldest come first.
    std::sort(byAge.begin(), byAge.end());
    std::vector<std::string> victims;
    std::size_t count = _lines.size();
    std::size_t bytes = _bytes;
    for (const auto& [use, key] : byAge) {
        // Both limits must hold before it stops: 384 lines and 24 MiB.
        if (count <= kMaxLines * 3 / 4 && bytes <= kMaxBytes * 3 / 4)
            break;
        const Entry& entry = _lines.at(*key);
        bytes -= entry.bytes;
        --count;
        // The key is copied because erasing an entry destroys the string that byAge points to.
        victims.push_back(*key);
    }
    for (const std::string& key : victims) {
        auto it = _lines.find(key);
        if (it->second.line.texture)
            SDL_DestroyTexture(it->second.line.texture);
        _bytes -= it->second.bytes;
        _lines.erase(it);
    }
}
