#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

class Texture;

// The SDL textures of `Texture` pictures, uploaded on first use and after each change, released
// once the picture is gone.
class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null with one log line when SDL refuses the picture.
    SDL_Texture* Get(const Texture& texture);
    // Releases the uploads of pictures that no longer exist; call when no draw is pending.
    void Trim();

private:
    struct Entry {
        std::weak_ptr<const Texture> source;
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
    };
    SDL_Renderer* _renderer;
    std::unordered_map<const Texture*, Entry> _entries;
};
