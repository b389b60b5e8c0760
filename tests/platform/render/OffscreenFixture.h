/*
 * Base fixture for tests that draw a scene into memory and check the resulting pixels. A test
 * builds objects under root, adds at least one camera, calls RenderFrame and then queries the
 * picture through At or CountNear. Both queries read the copy that RenderFrame stored in pixels,
 * so a change to the scene shows only after another RenderFrame.
 */
#pragma once

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/sdl/OffscreenBackend.h"
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

struct Rgba {
    int r, g, b;
    bool operator==(const Rgba&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgba& c)
    {
        return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// The tolerance is inclusive and applies to each channel by itself: with the default 2, (166, 38,
// 38) matches (168, 36, 38) but not (169, 38, 38).
inline bool Near(Rgba a, Rgba b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// An offscreen screen with a scene root; pixels are addressed from the bottom-left, as screen
// positions are.
class OffscreenFixture : public ::testing::Test {
protected:
    explicit OffscreenFixture(int width = 100, int height = 100)
        : backend(width, height)
        , root("root")
    {
        Log::SetEcho(false);
        RenderSystem::SetScreenSize(width, height);
    }

    // A camera at (x, y) looking at z = 0, `halfHeight` world units above and below its centre.
    Camera& AddCamera(float x, float y, float halfHeight, Color background = Color::Black())
    {
        GameObject& object = root.CreateChild("camera");
        object.transform().position({ x, y, -10 });
        Camera& camera = object.AddComponent<Camera>();
        camera.orthographicSize(halfHeight);
        camera.backgroundColor(background);
        return camera;
    }

    // Draws one frame and reads it back.
    void RenderFrame()
    {
        Canvas& canvas = backend.canvas();
        canvas.BeginFrame();
        RenderSystem::Render(canvas);
        canvas.EndFrame();
        // ASSERT_TRUE leaves through a plain return, which is why this function returns void.
        ASSERT_TRUE(backend.ReadPixels(pixels));
    }

    Rgba At(int x, int yFromBottom) const
    {
        // The stored rows run from the top down, so the row is flipped. In a 100 x 100 picture
        // At(50, 50) reads row 49, at byte (49 * 100 + 50) * 4 = 19800; the fourth byte, alpha, is
        // skipped.
        const int y = backend.height() - 1 - yFromBottom;
        const std::size_t i
            = (static_cast<std::size_t>(y) * static_cast<std::size_t>(backend.width()) + static_cast<std::size_t>(x))
            * 4;
        return { pixels[i], pixels[i + 1], pixels[i + 2] };
    }

    // The upper bounds are exclusive: 0, 0, 100, 100 covers a whole 100 x 100 picture.
    int CountNear(Rgba color, int x0, int y0, int x1, int y1, int tolerance = 8) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += Near(At(x, y), color, tolerance) ? 1 : 0;
        return count;
    }

    OffscreenBackend backend;
    GameObject root;
    std::vector<std::uint8_t> pixels;
};
