/*
 * Lets code write straight into a surface that SDL also draws to: Open flushes SDL's queue, locks
 * if the surface needs it and publishes the pixel pointer; Close, also run by the destructor,
 * undoes both.
 */
#include "platform/render/sdl/DirectTarget.h"

namespace {
bool IsArgb32(const SDL_Surface* s)
{
    return s && s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u
        && s->format->Bmask == 0x000000FFu;
}
} // namespace

DirectTarget::DirectTarget(SDL_Renderer* renderer, SDL_Surface* surface)
    : _renderer(renderer)
    , _surface(IsArgb32(surface) ? surface : nullptr)
{
}

DirectTarget::~DirectTarget() { Close(); }

bool DirectTarget::Open()
{
    if (!_surface)
        return false;
    if (_pixels)
        return true;
    SDL_RenderFlush(_renderer);
    if (SDL_MUSTLOCK(_surface)) {
        if (SDL_LockSurface(_surface) != 0)
            return false;
        _locked = true;
    }
    _pixels = static_cast<std::uint32_t*>(_surface->pixels);
    // SDL counts the pitch in bytes, so 2560 becomes 640 pixels a row.
    _pitch = _surface->pitch / 4;
    return true;
}

void DirectTarget::Close()
{
    if (_locked)
        SDL_UnlockSurface(_surface);
    _locked = false;
    _pixels = nullptr;
}
