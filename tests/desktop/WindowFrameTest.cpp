/*
 * Draws the same frames in a real X window and offscreen and requires the pixels to be equal byte
 * for byte. The window's picture is checked twice, as the backend reads it back and as the X
 * server holds it, which tells a drawing difference from one that arises in presenting. The first
 * test sends one canvas frame through both backends at two sizes, and the second runs a small
 * scene through the whole runtime in each mode. The offscreen picture is the reference, and both
 * tests skip when there is no Xvfb.
 */
#include "XWindow.h"
#include "support/XvfbDisplay.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/CircleRenderer.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/sdl/OffscreenBackend.h"
#include "platform/render/sdl/SdlWindowBackend.h"
#include "platform/storage/PreferenceStore.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// One frame of every kind of draw the game makes: an opaque background, translucent one-colour
// triangles crossing each other (trails), a full-screen veil, a textured quad, discs, rings, a
// rounded panel and text lines.
void DrawFrame(Canvas& canvas)
{
    canvas.BeginFrame();
    canvas.Clear(Color { 0.08f, 0.1f, 0.2f, 1 });
    const float w = static_cast<float>(canvas.width());
    const float h = static_cast<float>(canvas.height());
    // Strip i runs from x at the top to w - x at the bottom, so all twelve cross near the middle.
    // Their alpha grows from 0 to 0.35 on the way down, which makes the result depend on blending.
    for (int i = 0; i < 12; ++i) {
        const float x = w * static_cast<float>(i) / 12.0f;
        const Color tint { 0.9f, 0.8f, 0.3f, 0.35f };
        const Color fade { 0.9f, 0.8f, 0.3f, 0.0f };
        const CanvasVertex strip[4] = { { { x, 0 }, fade, {} }, { { x + 6, 0 }, fade, {} }, { { w - x, h }, tint, {} },
            { { w - x + 6, h }, tint, {} } };
        canvas.DrawStrip(strip);
    }
    const Affine2D identity {};
    // The radii are 8, 13, 18, 23 and 28. At width 270 the last centre is at x = 260, so that disc
    // and ring are cut off by the right edge.
    for (int i = 0; i < 5; ++i) {
        const float r = 8.0f + 5.0f * static_cast<float>(i);
        canvas.FillCircle(
            identity, { w * 0.2f * static_cast<float>(i + 1) - 10, h * 0.3f }, r, 0, Color { 1, 0.4f, 0.2f, 1 });
        canvas.FillCircle(identity, { w * 0.2f * static_cast<float>(i + 1) - 10, h * 0.6f }, r, r * 0.6f,
            Color { 0.2f, 1, 0.6f, 0.7f });
    }
    // Four RGBA texels with alphas 255, 200, 120 and 255. With nearest filtering each one becomes
    // a flat 20 by 20 block in the 40 by 40 quad.
    auto texture = Texture::Create(2, 2, { 255, 0, 0, 255, 0, 255, 0, 200, 0, 0, 255, 120, 255, 255, 255, 255 });
    texture->filter(Texture::Filter::Nearest);
    canvas.DrawTexture(identity, { 10, 10, 40, 40 }, *texture, { 0, 0, 1, 1 }, Color::White());
    // The veil darkens what is drawn so far; the panel and the texts come after it and keep their
    // full colours.
    canvas.FillRect(identity, { 0, 0, w, h }, Color { 0, 0, 0, 0.55f });
    canvas.FillRect(identity, { w * 0.1f, h * 0.35f, w * 0.8f, h * 0.3f }, Color { 0.95f, 0.95f, 0.9f, 1 }, 14);
    Affine2D at;
    at.tx = w / 2;
    at.ty = h / 2;
    canvas.DrawText(Font::English(), "TUMBLE 1234\nPaused", 28, at, TextAnchor::MiddleCenter, TextAlignment::Center,
        Color { 0.2f, 0.1f, 0.4f, 1 });
    at.ty = h * 0.15f;
    canvas.DrawText(
        Font::Korean(), "다시 시작", 22, at, TextAnchor::MiddleCenter, TextAlignment::Center, Color { 1, 1, 1, 0.8f });
    canvas.EndFrame();
}

// The first place two pictures differ, for the failure message.
long FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    // Pictures of different sizes give 0, the same answer as a difference in the first pixel. The
    // tests therefore check sizes or the read's success separately.
    if (a.size() != b.size())
        return 0;
    // Four bytes make a pixel, so the byte index is divided by 4: byte 1081 is in pixel 270, the
    // first of the second row at width 270.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return static_cast<long>(i / 4);
    // Equal pictures give -1, and so do two empty ones.
    return -1;
}

// The window shows exactly the pixels the offscreen picture holds for the same frame, before
// and after the window is resized (the picture follows the window's new surface).
TEST(WindowFrame, TheWindowShowsTheOffscreenPixelsBeforeAndAfterAResize)
{
    XvfbDisplay display(1000, 1000);
    if (!display.available())
        GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
    Log::SetEcho(false);
    SdlWindowBackend::Options options;
    options.width = 270;
    options.height = 480;
    // Created after the display, which sets DISPLAY for this process.
    SdlWindowBackend window(options);
    ASSERT_TRUE(window.valid());
    struct Size {
        int width;
        int height;
    };
    for (const Size size : { Size { 270, 480 }, Size { 361, 642 } }) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // The first size is the one the window was created with, so only the second goes through a
        // resize.
        if (window.width() != size.width) {
            XWindow(window.nativeWindow().x11Window).Resize(size.width, size.height);
            // The X server resizes on its own time and the backend learns of it from events, so
            // they are pumped for up to 100 rounds of 10 ms. If that is not enough, the width
            // check below fails.
            for (int i = 0; i < 100 && window.width() != size.width; ++i) {
                SDL_Delay(10);
                window.PumpEvents();
            }
        }
        window.PumpEvents();
        ASSERT_EQ(window.width(), size.width);
        ASSERT_EQ(window.height(), size.height);
        OffscreenBackend picture(size.width, size.height);
        DrawFrame(picture.canvas());
        std::vector<std::uint8_t> expected;
        ASSERT_TRUE(picture.ReadPixels(expected));

        DrawFrame(window.canvas());
        std::vector<std::uint8_t> drawn;
        // Read before Present, so this compares the drawing alone; the second comparison covers
        // what reached the X server.
        ASSERT_TRUE(window.ReadPixels(drawn));
        EXPECT_EQ(FirstDifference(drawn, expected), -1);
        window.Present();
        const std::vector<std::uint8_t> shown
            = XWindow(window.nativeWindow().x11Window).Pixels(size.width, size.height);
        // Pixels returns nothing when the window cannot be read; stopping here keeps that from
        // being reported as a wrong first pixel.
        ASSERT_EQ(shown.size(), expected.size());
        EXPECT_EQ(FirstDifference(shown, expected), -1);
    }
}

// A scene through the whole game path (cameras, renderers, trails that grow frame by frame, text):
// after the same frames, the window shows exactly the picture the offscreen runtime draws.
TEST(WindowFrame, AWindowedRunShowsTheOffscreenRunsPicture)
{
    XvfbDisplay display(600, 800);
    if (!display.available())
        GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
    constexpr int kWidth = 180;
    constexpr int kHeight = 320;
    // What the runtime captured and what the X server held; the second stays empty in an offscreen
    // run.
    struct Picture {
        std::vector<std::uint8_t> drawn;
        std::vector<std::uint8_t> shown;
    };
    const auto run = [](Runtime::Display mode) {
        // mkdtemp writes the folder's final name over the X's in place, so the string has to be
        // writable. If it fails, the empty picture is caught by the size check at the end.
        std::string dir = (std::filesystem::temp_directory_path() / "tumbleshot-window-frame-XXXXXX").string();
        Picture picture;
        if (!mkdtemp(dir.data()))
            return picture;
        {
            Runtime::Options options;
            options.display = mode;
            options.screenWidth = kWidth;
            options.screenHeight = kHeight;
            options.dataDir = dir;
            options.keepFiles = false;
            // Filled in by buildScene with the ball's transform. The loop below uses it, so the
            // scene must be built by the time the Runtime constructor returns.
            Transform* mover = nullptr;
            options.buildScene = [&mover](Engine& engine) {
                GameObject& camera = engine.SceneRoot().CreateChild("camera");
                camera.transform().position({ 0, 0, -10 });
                camera.AddComponent<Camera>().orthographicSize(5);
                GameObject& quad = engine.SceneRoot().CreateChild("quad");
                quad.AddComponent<QuadRenderer>(Material(Color { 0.9f, 0.3f, 0.2f, 0.6f }), Vector2 { 2, 3 });
                GameObject& ball = engine.SceneRoot().CreateChild("ball");
                ball.AddComponent<CircleRenderer>(Material(Color { 0.2f, 0.6f, 1, 1 }), 0.3f);
                auto& trail = ball.AddComponent<TrailRenderer>(Material(Color { 0.2f, 0.6f, 1, 1 }));
                trail.time(0.5f);
                trail.startWidth(0.5f);
                trail.endWidth(0.1f);
                trail.startColor(Color { 1, 1, 1, 0.7f });
                trail.endColor(Color { 1, 1, 1, 0 });
                mover = &ball.transform();
                GameObject& label = engine.SceneRoot().CreateChild("label");
                label.transform().position({ 0, 3, 0 });
                auto& text = label.AddComponent<TextRenderer>("42 x7", Font::English());
                text.size(1);
                text.color(Color { 1, 1, 1, 0.9f });
            };
            Runtime runtime(options);
            // Forty steps of 1/60 s make about 0.67 s, more than the trail's time of 0.5.
            for (int i = 0; i < 40; ++i) {
                const float t = static_cast<float>(i) / 10.0f;
                // The position depends on the frame number alone, never on the clock, so both runs
                // follow the same path. Frame 0 puts the ball at (0, 3.5).
                mover->position({ 2.5f * std::sin(t), 3.5f * std::cos(1.3f * t), 0 });
                runtime.RunFrame(1.0f / 60);
            }
            int width = 0;
            int height = 0;
            runtime.engine().hooks().captureScreen(width, height, picture.drawn);
            // Read while the runtime is alive, because its window goes with it at the end of this
            // block.
            if (mode == Runtime::Display::Window)
                picture.shown = XWindow::FirstTopLevel().Pixels(kWidth, kHeight);
        }
        // The store is one object shared by both runs, so it is closed before its folder is
        // removed and the next run starts with another.
        PreferenceStore::Instance().Close();
        std::error_code ignored;
        // The error code keeps a failed removal from throwing; a leftover folder does not fail the
        // test.
        std::filesystem::remove_all(dir, ignored);
        return picture;
    };
    const Picture offscreen = run(Runtime::Display::Offscreen);
    const Picture window = run(Runtime::Display::Window);
    // 180 by 320 pixels of 4 bytes are 230400. Without this check two empty pictures would count
    // as equal.
    ASSERT_EQ(offscreen.drawn.size(), static_cast<std::size_t>(kWidth * kHeight * 4));
    EXPECT_EQ(FirstDifference(window.drawn, offscreen.drawn), -1);
    ASSERT_EQ(window.shown.size(), offscreen.drawn.size());
    EXPECT_EQ(FirstDifference(window.shown, offscreen.drawn), -1);
}

} // namespace
