/*
 * Stands in front of SDL's drawing and locking functions by defining them under the same names in
 * the benchmark binary, so the canvas's calls arrive here first. With the flag on, a call goes on
 * to the real SDL function; with it off, nothing is drawn. The flag is one plain global, so
 * whoever switches it off must switch it on again before a picture is wanted.
 */
#include "RasterSwitch.h"

#include <SDL.h>

#include <dlfcn.h>

namespace {

bool gEnabled = true;

// RTLD_NEXT searches the libraries after this binary, which finds SDL's own function and not the
// wrapper of the same name. SDL must be a shared library for that.
template <class F> F Real(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }

} // namespace

void RasterSwitch::Enabled(bool on) { gEnabled = on; }
bool RasterSwitch::Enabled() { return gEnabled; }

extern "C" {

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int numVertices,
    const int* indices, int numIndices)
{
    static auto real = Real<decltype(&SDL_RenderGeometry)>("SDL_RenderGeometry");
    // 0 is SDL's success code, so the caller carries on as if it had drawn.
    return gEnabled ? real(renderer, texture, vertices, numVertices, indices, numIndices) : 0;
}

int SDL_RenderFillRects(SDL_Renderer* renderer, const SDL_Rect* rects, int count)
{
    static auto real = Real<decltype(&SDL_RenderFillRects)>("SDL_RenderFillRects");
    return gEnabled ? real(renderer, rects, count) : 0;
}

int SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect)
{
    static auto real = Real<decltype(&SDL_RenderFillRect)>("SDL_RenderFillRect");
    return gEnabled ? real(renderer, rect) : 0;
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect* dst)
{
    static auto real = Real<decltype(&SDL_RenderCopy)>("SDL_RenderCopy");
    return gEnabled ? real(renderer, texture, src, dst) : 0;
}

int SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect* dst)
{
    static auto real = Real<decltype(&SDL_RenderCopyF)>("SDL_RenderCopyF");
    return gEnabled ? real(renderer, texture, src, dst) : 0;
}

int SDL_RenderClear(SDL_Renderer* renderer)
{
    static auto real = Real<decltype(&SDL_RenderClear)>("SDL_RenderClear");
    return gEnabled ? real(renderer) : 0;
}

// Refusing the locks sends the canvas's translucent triangles to SDL_RenderGeometry above.
int SDL_LockSurface(SDL_Surface* surface)
{
    static auto real = Real<decltype(&SDL_LockSurface)>("SDL_LockSurface");
    return gEnabled ? real(surface) : -1;
}

int SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch)
{
    static auto real = Real<decltype(&SDL_LockTexture)>("SDL_LockTexture");
    // A refused lock leaves pixels and pitch unwritten; -1 is SDL's sign of failure.
    return gEnabled ? real(texture, rect, pixels, pitch) : -1;
}

} // extern "C"
