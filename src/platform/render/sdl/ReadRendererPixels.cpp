/*
 * Copies the renderer's current target into a byte vector and forces it opaque; on an SDL failure
 * the vector comes back empty, while bad arguments leave it untouched.
 */
#include "platform/render/sdl/ReadRendererPixels.h"

#include "platform/core/Log.h"

#include <SDL2/SDL.h>

bool ReadRendererPixels(SDL_Renderer* renderer, int width, int height, std::vector<std::uint8_t>& rgba)
{
    if (!renderer || width <= 0 || height <= 0)
        return false;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // RGBA32 means bytes in the order R, G, B, A on any endianness, which puts alpha at offset 3.
    const int result = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4);
    if (result != 0) {
        Log::Error(std::string("RenderBackend / cannot read the frame: ") + SDL_GetError());
        rgba.clear();
        return false;
    }
    // A screenshot is opaque whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}
