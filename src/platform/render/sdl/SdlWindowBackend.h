#pragma once

#include "platform/render/RenderBackend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Point;
union SDL_Event;

// The desktop window, resizable: frames are drawn by the same software canvas as the offscreen
// picture, straight into the window's own surface (fetched again after a resize), so a window
// shows the very pixels the headless runner draws. Owns the event loop: window events are kept
// here and every event is also handed to a listener (the input layer). F11 and Alt+Enter toggle
// fullscreen.
class SdlWindowBackend final : public RenderBackend {
public:
    enum class Event { CloseRequested, FocusLost, FocusGained, Minimized, Restored, Resized };

    // Where the window sits on the desktop, in screen coordinates, and whether it fills a display.
    struct Placement {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool fullscreen = false;
    };

    struct Options {
        std::string title = "Tumbleshot";
        // The window class desktops match against the launcher's StartupWMClass.
        std::string windowClass = "tumbleshot";
        // 0: 9:16 at most of the display's usable height.
        int width = 0;
        int height = 0;
        // A remembered placement; it is moved onto a display when it lies off every one.
        std::optional<Placement> placement;
        // RGBA rows, top first, of a square picture; empty: the system's default icon.
        int iconSize = 0;
        std::vector<std::uint8_t> iconRgba;
        bool resizable = true;
    };

    explicit SdlWindowBackend(const Options& options);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    // False when no window could be opened (no display): one log line, and drawing goes nowhere.
    bool valid() const { return _window != nullptr && _shown != nullptr; }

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
    // Raises the window and gives it the keyboard.
    void TakeFocus();

    // Reads all pending events; window events update the state below and reach `onEvent`; every
    // event (window events too) is handed to `forward`.
    void PollEvents(const std::function<void(const SDL_Event&)>& forward = {});
    // Reads all pending events into the input queue; the picture follows the window's size and
    // the screen takes it.
    void PumpEvents();
    // Sleeps until an event is pending or `milliseconds` pass; true when one is pending.
    bool WaitForEvent(int milliseconds);
    // Called for each window event as it is read.
    std::function<void(Event)> onEvent;

    bool closeRequested() const { return _closeRequested; }
    bool focused() const { return _focused; }
    // Minimised or hidden: nothing of it can be seen.
    bool minimized() const { return _minimized || _hidden; }
    // A phone would have sent the game to the background.
    bool suspended() const { return !_focused || minimized(); }
    // The system asked for the picture again (exposed, resized, fullscreen switched); cleared by reading.
    bool TakeRedrawRequest();

    void ToggleFullscreen();
    bool fullscreen() const;
    // The placement to restore next time: the windowed position and size even while fullscreen.
    Placement placement() const;

    // False lets the screen saver and display sleep follow the system setting.
    void KeepScreenAwake(bool awake);

    // A desktop message box without a parent window, closed after `seconds` (real time) unless the
    // player closes it first; nothing when there is no display.
    static void ShowMessage(const std::string& title, const std::string& text, int seconds);

private:
    // The window manager's frame on the left and at the top (x, y); 0 without one.
    SDL_Point FrameSize() const;
    // True for an event the window keeps to itself (the game never sees it).
    bool HandleWindowEvent(const SDL_Event& event);
    void Raise(Event event);
    void RememberWindowed();
    void SetIcon(int size, const std::vector<std::uint8_t>& rgba);
    // Points the canvas at the window's surface when SDL has made a new one (first use, resize).
    void FollowWindowSurface();

    SDL_Window* _window = nullptr;
    // The window's surface, SDL's; null without a window.
    SDL_Surface* _shown = nullptr;
    void* _shownPixels = nullptr;
    // What the canvas draws into: 32-bit ARGB over the shown surface's own pixels when its layout
    // is that (the alpha byte unused), else a picture of its own copied over at Present.
    SDL_Surface* _frame = nullptr;
    bool _frameIsShown = false;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Canvas> _canvas;
    Placement _windowed;
    bool _videoStarted = false;
    bool _closeRequested = false;
    bool _focused = true;
    bool _minimized = false;
    bool _hidden = false;
    bool _redraw = true;
    bool _leavingFullscreen = false;
};
