/*
 * Keeps one SDL texture per Texture object and uploads the pixels again when its version differs
 * from the last upload. Entries are found by address, and a weak reference tells whether the
 * picture there is still the same one. Trim drops uploads whose picture has died.
 */
#include "platform/render/sdl/TextureCache.h"

#include "platform/core/Log.h"
#include "platform/render/Texture.h"

TextureCache::TextureCache(SDL_Renderer* renderer)
    : _renderer(renderer)
{
}

TextureCache::~TextureCache()
{
    for (auto& [key, entry] : _entries)
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
}

SDL_Texture* TextureCache::Get(const Texture& texture)
{
    Entry& entry = _entries[&texture];
    // A new picture at the address of a dead one must not reuse its upload.
    const std::shared_ptr<const Texture> alive = entry.source.lock();
    // A Texture not owned by a shared_ptr never matches here and is uploaded afresh on each call.
    if (alive.get() != &texture) {
        if (entry.texture)
            SDL_DestroyTexture(entry.texture);
        entry = Entry {};
        entry.source = texture.weak_from_this();
    }
    if (entry.texture && entry.version == texture.version())
        return entry.texture;
    if (entry.texture) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(entry.texture, nullptr, nullptr, &w, &h);
        // An SDL texture cannot change size; with equal sides the new pixels simply overwrite the
        // old.
        if (w != texture.width() || h != texture.height()) {
            SDL_DestroyTexture(entry.texture);
            entry.texture = nullptr;
        }
    }
    if (!entry.texture) {
        entry.texture = SDL_CreateTexture(
            _renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(), texture.height());
        if (!entry.texture) {
            Log::Error(std::string("TextureCache / cannot upload a picture: ") + SDL_GetError());
            // The entry stays without a texture, so the next Get tries again.
            return nullptr;
        }
    }
    // The pitch is in bytes: a picture 100 wide has rows of 400.
    SDL_UpdateTexture(entry.texture, nullptr, texture.pixels().data(), texture.width() * 4);
    SDL_SetTextureScaleMode(
        entry.texture, texture.filter() == Texture::Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    entry.version = texture.version();
    return entry.texture;
}

void TextureCache::Trim()
{
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture)
                SDL_DestroyTexture(it->second.texture);
            // erase returns the following entry, so the loop advances by itself only when nothing
            // was removed.
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}
