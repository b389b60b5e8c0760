/*
 * Runs the SDL window backend on SDL's dummy video driver, so the tests need no real display. The
 * first test puts events into SDL's queue, lets PollEvents process them, and compares the window's
 * state, its own event callback and the raw events passed on. The second compares the window's
 * placement with the usable area of the display. Both choose the driver before the window is built
 * and skip if the window is not valid.
 */
#include "platform/core/Log.h"
#include "platform/render/Canvas.h"
#include "platform/render/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// SDL's dummy video driver: a window without a display.
TEST(WindowBackend, ReportsCloseFocusAndMinimiseAndForwardsEveryEvent)
{
    Log::SetEcho(false);
    // Has to come before the window is created, because SDL reads the variable when its video part
    // starts. The final 1 overrides a value that is already set.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlWindowBackend::Options options;
    options.width = 540;
    options.height = 960;
    SdlWindowBackend window(options);
    if (!window.valid())
        GTEST_SKIP() << "SDL has no dummy video driver here";
    EXPECT_EQ(window.width(), 540);
    EXPECT_EQ(window.height(), 960);
    EXPECT_FALSE(window.suspended());

    std::vector<SdlWindowBackend::Event> seen;
    // Collects the backend's own events in order of arrival; the function given to PollEvents
    // below counts the raw SDL events instead.
    window.onEvent = [&](SdlWindowBackend::Event e) { seen.push_back(e); };
    int forwarded = 0;

    auto pushWindowEvent = [&](Uint8 what) {
        SDL_Event e {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // SDL copies the event into its queue, so a local variable is enough.
        SDL_PushEvent(&e);
    };
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Pushed events only wait in the queue; the window's state changes when they are polled.
    window.PollEvents([&](const SDL_Event&) { ++forwarded; });
    EXPECT_TRUE(window.suspended());
    EXPECT_FALSE(window.focused());
    EXPECT_TRUE(window.minimized());

    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.PollEvents([&](const SDL_Event&) { ++forwarded; });
    // Both causes are undone by now: the window is restored and has the focus again. The quit
    // request does not count as suspended.
    EXPECT_FALSE(window.suspended());
    EXPECT_TRUE(window.closeRequested());
    // Five events were pushed, but SDL may add some of its own, so the count is a lower bound.
    EXPECT_GE(forwarded, 5);
    const std::vector<SdlWindowBackend::Event> expected { SdlWindowBackend::Event::FocusLost,
        SdlWindowBackend::Event::Minimized, SdlWindowBackend::Event::Restored, SdlWindowBackend::Event::FocusGained,
        SdlWindowBackend::Event::CloseRequested };
    // Compares the whole list, so a missing, repeated or reordered event fails.
    EXPECT_EQ(seen, expected);

    // It draws and reads back like the offscreen backend.
    Canvas& canvas = window.canvas();
    canvas.BeginFrame();
    canvas.Clear(Color { 0, 1, 0, 1 });
    canvas.EndFrame();
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(window.ReadPixels(rgba));
    ASSERT_EQ(rgba.size(), 540u * 960u * 4u);
    EXPECT_EQ(rgba[1], 255);
    EXPECT_EQ(rgba[0], 0);
    window.Present();
}

// Without a size the window is 9:16 and as tall as most of the display's usable height; a
// remembered place off every display is brought back onto one.
TEST(WindowBackend, DefaultSizeFollowsTheDisplayAndPlacesStayOnIt)
{
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlWindowBackend::Options options;
    // Far outside any display, and its size is not 9:16 either: a height of 400 would need a width
    // of 225. The width check below therefore passes only if the remembered size is dropped along
    // with the position.
    options.placement = SdlWindowBackend::Placement { -50000, -50000, 300, 400, false };
    SdlWindowBackend window(options);
    if (!window.valid())
        GTEST_SKIP() << "SDL has no dummy video driver here";
    SDL_Rect usable {};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
    const SdlWindowBackend::Placement placement = window.placement();
    EXPECT_LE(placement.height, usable.h);
    // Integer arithmetic throughout: with a usable height of 1000 the window may be 800 to 1000
    // tall, and at 800 it is 450 wide.
    EXPECT_GE(placement.height, usable.h * 8 / 10);
    EXPECT_EQ(placement.width, placement.height * 9 / 16);
    EXPECT_GE(placement.x, usable.x);
    EXPECT_GE(placement.y, usable.y);
    // Together with the two checks above, this keeps the whole window inside the display, not just
    // its top-left corner.
    EXPECT_LE(placement.x + placement.width, usable.x + usable.w);
    EXPECT_LE(placement.y + placement.height, usable.y + usable.h);
}
