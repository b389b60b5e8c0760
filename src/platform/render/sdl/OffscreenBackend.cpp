/*
 * Renders without a window: SDL's software renderer draws into a surface owned here, and a Canvas
 * sits on top of both. Present and ReadPixels flush the canvas first, because it may still hold
 * queued draws. Teardown runs in reverse, canvas, renderer, surface, since each uses the next.
 */
#include "platform/render/sdl/OffscreenBackend.h"

#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/sdl/ReadRendererPixels.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

OffscreenBackend::OffscreenBackend(int width, int height)
    : _width(std::max(width, 1))
    , _height(std::max(height, 1))
{
    if (width < 1 || height < 1)
        Log::Error("OffscreenBackend / bad size " + std::to_string(width) + "x" + std::to_string(height) + "; using "
            + std::to_string(_width) + "x" + std::to_string(_height));
    _surface = SDL_CreateRGBSurfaceWithFormat(0, _width, _height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (_surface)
        _renderer = SDL_CreateSoftwareRenderer(_surface);
    if (!_renderer) {
        Log::Error(std::string("OffscreenBackend / cannot create the software renderer: ") + SDL_GetError());
        // A failed setup still leaves a canvas to call, with null for both renderer and surface.
        // The 1 by 1 surface is only tried when the full-size one could not be made.
        if (!_surface)
            _surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    _canvas = std::make_unique<Canvas>(_renderer, _renderer ? _surface : nullptr);
}

OffscreenBackend::~OffscreenBackend()
{
    // The canvas holds textures of the renderer.
    _canvas.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_surface)
        SDL_FreeSurface(_surface);
}

void OffscreenBackend::Present()
{
    _canvas->Flush();
    if (_renderer)
        SDL_RenderFlush(_renderer);
}

bool OffscreenBackend::ReadPixels(std::vector<std::uint8_t>& rgba)
{
    _canvas->Flush();
    return ReadRendererPixels(_renderer, _width, _height, rgba);
}
