#include "platform/render/sdl/SdlWindowBackend.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/sdl/ReadRendererPixels.h"
#include "platform/render/sdl/SdlInputPump.h"

#include <SDL2/SDL.h>

#include <algorithm>

SdlWindowBackend::SdlWindowBackend(const Options& options)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SdlWindowBackend / cannot start SDL video: ") + SDL_GetError());
    } else {
        _videoStarted = true;
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        _window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
            std::max(options.width, 1), std::max(options.height, 1), flags);
        if (!_window)
            Log::Error(std::string("SdlWindowBackend / cannot open a window: ") + SDL_GetError());
    }
    if (_window) {
        const Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!_renderer) {
            Log::Warning(std::string("SdlWindowBackend / no accelerated renderer (") + SDL_GetError()
                + "); drawing in software");
            _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!_renderer)
            Log::Error(std::string("SdlWindowBackend / cannot create a renderer: ") + SDL_GetError());
    }
    if (_renderer) {
        _canvas = std::make_unique<Canvas>(_renderer);
        // Taken as focused until told otherwise: some systems never report the first focus.
        _minimized = (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
    } else {
        // Keeps `canvas()` usable; what is drawn goes nowhere.
        _fallbackSurface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        _fallbackRenderer = _fallbackSurface ? SDL_CreateSoftwareRenderer(_fallbackSurface) : nullptr;
        _canvas = std::make_unique<Canvas>(_fallbackRenderer);
    }
}

SdlWindowBackend::~SdlWindowBackend()
{
    _canvas.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_window)
        SDL_DestroyWindow(_window);
    if (_fallbackRenderer)
        SDL_DestroyRenderer(_fallbackRenderer);
    if (_fallbackSurface)
        SDL_FreeSurface(_fallbackSurface);
    if (_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int SdlWindowBackend::width() const
{
    int w = 0;
    int h = 0;
    if (_renderer && SDL_GetRendererOutputSize(_renderer, &w, &h) == 0)
        return w;
    return 1;
}

int SdlWindowBackend::height() const
{
    int w = 0;
    int h = 0;
    if (_renderer && SDL_GetRendererOutputSize(_renderer, &w, &h) == 0)
        return h;
    return 1;
}

int SdlWindowBackend::windowWidth() const
{
    int w = 1;
    int h = 1;
    if (_window)
        SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int SdlWindowBackend::windowHeight() const
{
    int w = 1;
    int h = 1;
    if (_window)
        SDL_GetWindowSize(_window, &w, &h);
    return h;
}

void SdlWindowBackend::Present()
{
    _canvas->Flush();
    if (_renderer)
        SDL_RenderPresent(_renderer);
}

bool SdlWindowBackend::ReadPixels(std::vector<std::uint8_t>& rgba)
{
    _canvas->Flush();
    return ReadRendererPixels(_renderer, width(), height(), rgba);
}

void SdlWindowBackend::PollEvents(const std::function<void(const SDL_Event&)>& forward)
{
    if (!_videoStarted)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleWindowEvent(event);
        if (forward)
            forward(event);
    }
}

void SdlWindowBackend::PumpEvents()
{
    PollEvents(
        [this](const SDL_Event& e) { SdlInputPump::Handle(e, windowWidth(), windowHeight(), width(), height()); });
    Screen::Set(width(), height());
}

void SdlWindowBackend::Raise(Event event)
{
    if (onEvent)
        onEvent(event);
}

void SdlWindowBackend::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        _closeRequested = true;
        Raise(Event::CloseRequested);
        return;
    case SDL_APP_WILLENTERBACKGROUND:
        if (_focused) {
            _focused = false;
            Raise(Event::FocusLost);
        }
        return;
    case SDL_APP_DIDENTERFOREGROUND:
        if (!_focused) {
            _focused = true;
            Raise(Event::FocusGained);
        }
        return;
    case SDL_WINDOWEVENT:
        break;
    default:
        return;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
        _closeRequested = true;
        Raise(Event::CloseRequested);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (_focused) {
            _focused = false;
            Raise(Event::FocusLost);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (!_focused) {
            _focused = true;
            Raise(Event::FocusGained);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!_minimized) {
            _minimized = true;
            Raise(Event::Minimized);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (_minimized) {
            _minimized = false;
            Raise(Event::Restored);
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Raise(Event::Resized);
        break;
    default:
        break;
    }
}
