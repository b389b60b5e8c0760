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
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SdlWindowBackend::Options options;
    SdlWindowBackend window(options);
    if (!window.valid())
        GTEST_SKIP() << "SDL has no dummy video driver here";
    EXPECT_EQ(window.width(), 540);
    EXPECT_EQ(window.height(), 960);
    EXPECT_FALSE(window.suspended());

    std::vector<SdlWindowBackend::Event> seen;
    window.onEvent = [&](SdlWindowBackend::Event e) { seen.push_back(e); };
    int forwarded = 0;

    auto pushWindowEvent = [&](Uint8 what) {
        SDL_Event e {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    };
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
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
    EXPECT_FALSE(window.suspended());
    EXPECT_TRUE(window.closeRequested());
    EXPECT_GE(forwarded, 5);
    const std::vector<SdlWindowBackend::Event> expected { SdlWindowBackend::Event::FocusLost,
        SdlWindowBackend::Event::Minimized, SdlWindowBackend::Event::Restored, SdlWindowBackend::Event::FocusGained,
        SdlWindowBackend::Event::CloseRequested };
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
