#pragma once

#include "platform/render/RenderBackend.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

// The desktop window: an SDL window with an SDL renderer (accelerated when possible, else
// software), vsync, resizable. Owns the event loop: window events are kept here and every event
// is also handed to a listener (the input layer).
class SdlWindowBackend final : public RenderBackend {
public:
    enum class Event { CloseRequested, FocusLost, FocusGained, Minimized, Restored, Resized };

    struct Options {
        std::string title = "Tumbleshot";
        int width = 540;
        int height = 960;
        bool vsync = true;
        bool resizable = true;
    };

    explicit SdlWindowBackend(const Options& options);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    // False when no window could be opened (no display): one log line, and drawing goes nowhere.
    bool valid() const { return _window != nullptr && _renderer != nullptr; }

    Canvas& canvas() override { return *_canvas; }
    // The drawable size in pixels (larger than the window size on high-density screens).
    int width() const override;
    int height() const override;
    void Present() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba) override;

    int windowWidth() const;
    int windowHeight() const;
    // The X11 id of the window (0 under another video driver) and its place on the screen, in
    // window coordinates: what a helper window needs to stay over it.
    struct NativeWindow {
        unsigned long x11Window = 0;
        int x = 0;
        int y = 0;
    };
    NativeWindow nativeWindow() const;

    // Reads all pending events; window events update the state below and reach `onEvent`; every
    // event (window events too) is handed to `forward`.
    void PollEvents(const std::function<void(const SDL_Event&)>& forward = {});
    // Reads all pending events into the input queue; the screen takes the drawable's size.
    void PumpEvents();
    // Called for each window event as it is read.
    std::function<void(Event)> onEvent;

    bool closeRequested() const { return _closeRequested; }
    bool focused() const { return _focused; }
    bool minimized() const { return _minimized; }
    // A phone would have sent the game to the background.
    bool suspended() const { return !_focused || _minimized; }

private:
    void HandleWindowEvent(const SDL_Event& event);
    void Raise(Event event);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _fallbackSurface = nullptr;
    SDL_Renderer* _fallbackRenderer = nullptr;
    std::unique_ptr<Canvas> _canvas;
    bool _videoStarted = false;
    bool _closeRequested = false;
    bool _focused = true;
    bool _minimized = false;
};
