// Apart from the rest of the window: SDL_syswm.h brings in Xlib, whose Font and Screen would clash
// with ours.
#include "platform/render/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

SdlWindowBackend::NativeWindow SdlWindowBackend::nativeWindow() const
{
    NativeWindow native;
    if (!_window)
        return native;
    SDL_GetWindowPosition(_window, &native.x, &native.y);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(_window, &info) && info.subsystem == SDL_SYSWM_X11)
        native.x11Window = static_cast<unsigned long>(info.info.x11.window);
    return native;
}
