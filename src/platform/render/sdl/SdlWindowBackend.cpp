#include "platform/render/sdl/SdlWindowBackend.h"

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/Canvas.h"
#include "platform/render/sdl/ReadRendererPixels.h"
#include "platform/render/sdl/SdlInputPump.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

// Of the display's usable height, what a new window takes: room is left for the title bar.
constexpr float kDefaultHeightShare = 0.9f;

SDL_Rect UsableBounds(int display)
{
    SDL_Rect bounds {};
    // A failed query or an empty area falls back to a fixed rectangle, so callers can count on
    // positive sides.
    if (SDL_GetDisplayUsableBounds(display, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
        bounds = { 0, 0, 540, 960 };
    return bounds;
}

// The display that shows the middle of the rectangle, or -1 when none does.
int DisplayShowing(const SDL_Rect& rect)
{
    // With two displays 1920 wide side by side, a window at x 1800 and 400 wide has its middle at
    // 2000 and belongs to the second. SDL_PointInRect leaves out the right and bottom edges, so
    // adjoining displays do not both claim a point.
    const SDL_Point middle { rect.x + rect.w / 2, rect.y + rect.h / 2 };
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        const SDL_Rect bounds = UsableBounds(i);
        if (SDL_PointInRect(&middle, &bounds))
            return i;
    }
    return -1;
}

// A remembered placement that still shows on a display keeps its place, clamped inside that
// display; anything else is centred on the first display at 9:16 of its usable height.
SdlWindowBackend::Placement FitToDisplay(std::optional<SdlWindowBackend::Placement> wanted, int width, int height)
{
    SdlWindowBackend::Placement placement;
    int display = -1;
    // A remembered placement without a positive size counts as none.
    if (wanted && wanted->width > 0 && wanted->height > 0)
        display = DisplayShowing({ wanted->x, wanted->y, wanted->width, wanted->height });
    const bool kept = display >= 0;
    if (kept) {
        placement = *wanted;
    } else {
        display = 0;
        const SDL_Rect bounds = UsableBounds(display);
        // With 960 usable rows this gives a height of 864 and a width of 864 * 9 / 16 = 486. The
        // lower limit of 1 keeps a tiny display from producing an empty window.
        placement.height = std::max(1, static_cast<int>(static_cast<float>(bounds.h) * kDefaultHeightShare));
        placement.width = std::max(1, placement.height * 9 / 16);
        // The wish for fullscreen survives even when the remembered position is given up.
        placement.fullscreen = wanted && wanted->fullscreen;
    }
    // An explicit size wins over the remembered one, but only when both sides are positive; one
    // side alone is ignored.
    if (width > 0 && height > 0) {
        placement.width = width;
        placement.height = height;
    }
    const SDL_Rect bounds = UsableBounds(display);
    // A new size moves the middle, so a kept position may now belong to another display or to
    // none; it is then centred on the display chosen first.
    if (!kept || display != DisplayShowing({ placement.x, placement.y, placement.width, placement.height })) {
        placement.x = bounds.x + (bounds.w - placement.width) / 2;
        placement.y = bounds.y + (bounds.h - placement.height) / 2;
    }
    // Larger than the display is allowed (an explicit size); the title bar stays on it.
    placement.x = std::clamp(placement.x, bounds.x, std::max(bounds.x, bounds.x + bounds.w - placement.width));
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. On a display 1000 high starting at 0, a window 1200 high is centred at -100; the
    // limits become 0 and 0, so it ends at 0.
    placement.y = std::clamp(placement.y, bounds.y, std::max(bounds.y, bounds.y + bounds.h - placement.height));
    return placement;
}

// Without a display SDL falls back to drivers that show nothing; only a player who asked for one
// (SDL_VIDEODRIVER) gets a window there.
bool DrawsNowhere()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

// Rows of 32-bit pixels with red, green and blue where ARGB8888 has them.
bool SameLayoutAsArgb(const SDL_Surface* s)
{
    // The alpha mask is not compared, so a surface with an unused fourth byte passes too. The
    // pitch must be a multiple of 4 so that each row starts on a whole pixel.
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0x00FF0000u && s->format->Gmask == 0x0000FF00u
        && s->format->Bmask == 0x000000FFu && s->pitch % 4 == 0;
}

} // namespace

SdlWindowBackend::SdlWindowBackend(const Options& options)
{
    // Read by SDL when it opens the window; the launcher's StartupWMClass names the same class.
    ::setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    // A game keeps the screen awake only while it is played (KeepScreenAwake), not from the start.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The picture is drawn in software; handing it to the display straight (X11 shared memory)
    // is faster than through a GL texture and keeps a GL driver out of the process (~110 MB).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SdlWindowBackend / cannot start SDL video: ") + SDL_GetError());
    } else if (DrawsNowhere()) {
        _videoStarted = true;
        Log::Error(std::string("SdlWindowBackend / no display to open the window on (SDL chose its ")
            + SDL_GetCurrentVideoDriver() + " driver): set DISPLAY or WAYLAND_DISPLAY, or use --headless");
    } else {
        _videoStarted = true;
        _windowed = FitToDisplay(options.placement, options.width, options.height);
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable)
            flags |= SDL_WINDOW_RESIZABLE;
        if (_windowed.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        _window = SDL_CreateWindow(
            options.title.c_str(), _windowed.x, _windowed.y, _windowed.width, _windowed.height, flags);
        if (!_window)
            Log::Error(std::string("SdlWindowBackend / cannot open a window: ") + SDL_GetError());
    }
    if (_window)
        SetIcon(options.iconSize, options.iconRgba);
    FollowWindowSurface();
    // Taken as focused until told otherwise: some systems never report the first focus.
    _minimized = _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_MINIMIZED) != 0;
}

// Users go before what they use: the canvas draws through the renderer, the renderer into the
// frame, and the frame may borrow the window's pixels. _shown belongs to the window and is not
// freed separately.
SdlWindowBackend::~SdlWindowBackend()
{
    _canvas.reset();
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_frame)
        SDL_FreeSurface(_frame);
    if (_window)
        SDL_DestroyWindow(_window);
    if (_videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlWindowBackend::FollowWindowSurface()
{
    SDL_Surface* shown = _window ? SDL_GetWindowSurface(_window) : nullptr;
    // SDL may hand out a new surface at the old address, so the pixel pointer and the size are
    // compared as well. Without a window both pointers are null and the placeholder frame is kept.
    if (_frame && shown == _shown
        && (!shown || (shown->pixels == _shownPixels && shown->w == _frame->w && shown->h == _frame->h)))
        return;
    if (_window && !shown)
        Log::Error(std::string("SdlWindowBackend / the window has no surface to draw into: ") + SDL_GetError());
    SDL_Surface* frame = nullptr;
    bool frameIsShown = false;
    if (shown && SameLayoutAsArgb(shown)) {
        // This surface only wraps the window's pixels: it neither copies nor owns them, so freeing
        // it later leaves them alone. If wrapping fails, the separate picture below takes over.
        frame = SDL_CreateRGBSurfaceWithFormatFrom(
            shown->pixels, shown->w, shown->h, 32, shown->pitch, SDL_PIXELFORMAT_ARGB8888);
        frameIsShown = frame != nullptr;
    }
    // Another layout is converted at Present; without a window, drawing goes nowhere.
    if (!frame)
        frame = SDL_CreateRGBSurfaceWithFormat(
            0, shown ? shown->w : 1, shown ? shown->h : 1, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
    if (!renderer) {
        Log::Error(std::string("SdlWindowBackend / cannot draw into the window: ") + SDL_GetError());
        if (frame)
            SDL_FreeSurface(frame);
        // Keeps `canvas()` usable; what is drawn goes nowhere.
        if (!_canvas)
            _canvas = std::make_unique<Canvas>(nullptr);
        return;
    }
    // SDL gives surfaces with an alpha channel blending by default; the blit in Present would then
    // mix translucent pixels with the window's previous content instead of replacing it.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    // The canvas moves to the new renderer while the old one still exists, and only then are the
    // old renderer and its surface released. Retargeting keeps the same Canvas object, so
    // references obtained from canvas() stay valid across a resize.
    if (_canvas)
        _canvas->Retarget(renderer, frame);
    else
        _canvas = std::make_unique<Canvas>(renderer, frame);
    if (_renderer)
        SDL_DestroyRenderer(_renderer);
    if (_frame)
        SDL_FreeSurface(_frame);
    _renderer = renderer;
    _frame = frame;
    _frameIsShown = frameIsShown;
    _shown = shown;
    _shownPixels = shown ? shown->pixels : nullptr;
}

void SdlWindowBackend::SetIcon(int size, const std::vector<std::uint8_t>& rgba)
{
    // A 64-pixel icon needs exactly 64 * 64 * 4 = 16384 bytes. An empty or mismatched picture is
    // skipped, since SDL would otherwise read past its end.
    if (size <= 0 || rgba.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4)
        return;
    // The surface borrows the caller's bytes and only reads them, which is why the const_cast is
    // acceptable. ABGR8888 names the packed value; on a little-endian machine its bytes lie in
    // memory as red, green, blue, alpha.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!icon) {
        Log::Warning(std::string("SdlWindowBackend / no window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(_window, icon);
    SDL_FreeSurface(icon);
}

// Falls back to 1, not 0, matching the placeholder frame, so callers can divide by it.
int SdlWindowBackend::width() const { return _frame ? _frame->w : 1; }

int SdlWindowBackend::height() const { return _frame ? _frame->h : 1; }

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

void SdlWindowBackend::TakeFocus()
{
    if (!_window)
        return;
    SDL_RaiseWindow(_window);
    SDL_SetWindowInputFocus(_window);
}

void SdlWindowBackend::Present()
{
    _canvas->Flush();
    // SDL queues render commands, so the frame's pixels are complete only after this flush; it
    // must come before the blit and the window update.
    SDL_RenderFlush(_renderer);
    if (!_shown)
        return;
    // The blit converts to the window's pixel layout. When the frame wraps the window's own
    // pixels, they are already in place.
    if (!_frameIsShown)
        SDL_BlitSurface(_frame, nullptr, _shown, nullptr);
    if (SDL_UpdateWindowSurface(_window) != 0)
        Log::Warning(std::string("SdlWindowBackend.Present() / ") + SDL_GetError());
}

bool SdlWindowBackend::ReadPixels(std::vector<std::uint8_t>& rgba)
{
    // Drawing still held by the canvas has to reach the renderer first, or the copy would lack it.
    _canvas->Flush();
    return ReadRendererPixels(_renderer, width(), height(), rgba);
}

void SdlWindowBackend::PollEvents(const std::function<void(const SDL_Event&)>& forward)
{
    if (!_videoStarted)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (HandleWindowEvent(event))
            continue;
        if (forward)
            forward(event);
    }
}

void SdlWindowBackend::PumpEvents()
{
    PollEvents(
        [this](const SDL_Event& e) { SdlInputPump::Handle(e, windowWidth(), windowHeight(), width(), height()); });
    // Checked once after the queue is empty, so a burst of resize events rebuilds the frame only
    // once. Screen::Set follows because width() and height() read that frame.
    FollowWindowSurface();
    Screen::Set(width(), height());
}

bool SdlWindowBackend::WaitForEvent(int milliseconds)
{
    // The null argument leaves the event in the queue for the next poll. A negative wait becomes
    // 0, which only checks; without video the call returns false at once, without sleeping.
    return _videoStarted && SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 0)) == 1;
}

// Several requests between two reads merge into one. The flag starts out true, so the first read
// asks for a picture.
bool SdlWindowBackend::TakeRedrawRequest() { return std::exchange(_redraw, false); }

bool SdlWindowBackend::fullscreen() const
{
    // SDL's desktop fullscreen mask also contains the plain fullscreen bit, so either kind counts.
    return _window && (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlWindowBackend::ToggleFullscreen()
{
    if (!_window)
        return;
    const bool wanted = !fullscreen();
    if (wanted)
        RememberWindowed();
    if (SDL_SetWindowFullscreen(_window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("SdlWindowBackend.ToggleFullscreen() / ") + SDL_GetError());
    _leavingFullscreen = !wanted;
    Log::Info(
        wanted ? "SdlWindowBackend.ToggleFullscreen() / fullscreen" : "SdlWindowBackend.ToggleFullscreen() / windowed");
    if (_leavingFullscreen) {
        // A move, unlike a new window, places the inside: SDL takes the frame off again.
        const SDL_Point frame = FrameSize();
        SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
        SDL_SetWindowPosition(_window, _windowed.x + frame.x, _windowed.y + frame.y);
    }
    _redraw = true;
}

void SdlWindowBackend::RememberWindowed()
{
    const Uint32 flags = _window ? SDL_GetWindowFlags(_window) : 0;
    if (!_window || (flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0)
        return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    // Leaving fullscreen, the system still reports the display's size for a while: those
    // reports are not the player's window.
    if (_leavingFullscreen) {
        if (width != _windowed.width || height != _windowed.height)
            return;
        _leavingFullscreen = false;
    }
    // SDL reports where the window's inside is, but a new window is put with its frame's corner at
    // the place asked for: the place kept is the frame's, or each start would add the frame again.
    const SDL_Point frame = FrameSize();
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    _windowed.x -= frame.x;
    _windowed.y -= frame.y;
    _windowed.width = width;
    _windowed.height = height;
}

SDL_Point SdlWindowBackend::FrameSize() const
{
    int top = 0;
    int left = 0;
    if (SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) != 0)
        return { 0, 0 };
    return { left, top };
}

SdlWindowBackend::Placement SdlWindowBackend::placement() const
{
    Placement placement = _windowed;
    // Asked from the window itself, because the flag inside _windowed only tells how the window
    // was to start.
    placement.fullscreen = fullscreen();
    return placement;
}

void SdlWindowBackend::KeepScreenAwake(bool awake)
{
    if (!_videoStarted)
        return;
    awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
}

void SdlWindowBackend::ShowMessage(const std::string& title, const std::string& text, int seconds)
{
    // SDL's box waits for its button in a loop of its own: it runs in a child process that is
    // ended when the time is up.
    const pid_t child = ::fork();
    if (child < 0) {
        Log::Warning(std::string("SdlWindowBackend.ShowMessage() / no message box: ") + std::strerror(errno));
        return;
    }
    if (child == 0) {
        // SDL's box may run in a child of its own: the whole group is ended together.
        ::setpgid(0, 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
            SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
        ::_exit(0);
    }
    ::setpgid(child, child);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void SdlWindowBackend::Raise(Event event)
{
    // Calling an empty std::function would throw. The listener runs inside the polling loop,
    // before the next event is read.
    if (onEvent)
        onEvent(event);
}

bool SdlWindowBackend::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        _closeRequested = true;
        Raise(Event::CloseRequested);
        return false;
    case SDL_APP_WILLENTERBACKGROUND:
        if (_focused) {
            _focused = false;
            Raise(Event::FocusLost);
        }
        return false;
    case SDL_APP_DIDENTERFOREGROUND:
        if (!_focused) {
            _focused = true;
            Raise(Event::FocusGained);
        }
        return false;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
        if (event.key.repeat)
            return false;
        if (key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0))
            ToggleFullscreen();
        // On a desktop Escape first leaves fullscreen, as other programs do; the game does not see it.
        if (key.sym != SDLK_ESCAPE || !fullscreen())
            return false;
        ToggleFullscreen();
        return true;
    }
    case SDL_WINDOWEVENT:
        break;
    default:
        return false;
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
    case SDL_WINDOWEVENT_HIDDEN:
        _hidden = true;
        break;
    case SDL_WINDOWEVENT_SHOWN:
        _hidden = false;
        _redraw = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (!_minimized) {
            _minimized = true;
            Raise(Event::Minimized);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        _redraw = true;
        if (_minimized) {
            _minimized = false;
            Raise(Event::Restored);
        }
        break;
    case SDL_WINDOWEVENT_MOVED:
        RememberWindowed();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        RememberWindowed();
        _redraw = true;
        Raise(Event::Resized);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        _redraw = true;
        break;
    default:
        break;
    }
    return false;
}
