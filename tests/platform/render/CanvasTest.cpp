/*
 * Draws small scenes through Canvas, reads the finished frame back and checks chosen pixels
 * against colours worked out by hand. The fixture has a frame open and cleared to white before a
 * test body runs; the body draws, calls Read to close the frame and fetch the pixels, and only
 * then looks at them with At or CountNear. The translucency comparison sets up its own software
 * renderer instead, draws one scene by two routes and compares the results channel by channel.
 */
#include "OffscreenFixture.h"

#include "platform/render/Texture.h"

#include <SDL2/SDL.h>

#include <array>
#include <limits>

namespace {
const Color kHalfRed { 1, 0, 0, 0.5f };
const Color kHalfBlue { 0, 0, 1, 0.5f };
const Rgba kWhitePx { 255, 255, 255 };

// Canvas units are pixels here, origin at the bottom-left.
class CanvasDrawing : public OffscreenFixture {
protected:
    CanvasDrawing()
        : canvas(backend.canvas())
    {
        canvas.BeginFrame();
        canvas.Clear(Color::White());
    }

    // Call this after the last drawing call, as it closes the frame before fetching the pixels. It
    // has to return void because ASSERT_TRUE leaves it with a plain return.
    void Read()
    {
        canvas.EndFrame();
        ASSERT_TRUE(backend.ReadPixels(pixels));
    }

    void Square(float x0, float y0, float x1, float y1, Color color)
    {
        const std::array<CanvasVertex, 4> v { CanvasVertex { { x0, y0 }, color, {} },
            CanvasVertex { { x1, y0 }, color, {} }, CanvasVertex { { x1, y1 }, color, {} },
            CanvasVertex { { x0, y1 }, color, {} } };
        // Both triangles share the diagonal from corner 0 to corner 2. Blending its pixels twice
        // would leave a visible seam in a translucent square.
        const std::array<int, 6> i { 0, 1, 2, 0, 2, 3 };
        canvas.DrawTriangles(v, i);
    }

    Canvas& canvas;
};
} // namespace

TEST_F(CanvasDrawing, OverlappingTranslucentShapesBlendOneAfterAnother)
{
    // Rotated squares so that they are drawn as triangles, not as rectangles.
    const Affine2D turned = [] {
        Affine2D m;
        m.a = 0.70710678f;
        m.b = 0.70710678f;
        m.c = -0.70710678f;
        m.d = 0.70710678f;
        return m;
    }();
    Affine2D left = turned;
    left.tx = 40;
    left.ty = 50;
    Affine2D right = turned;
    right.tx = 60;
    right.ty = 50;
    // A side of 30 turned by 45 degrees has a half diagonal of about 21.2, so the left shape spans
    // x 18.8 to 61.2 and the right one 38.8 to 81.2. Both cover x 50; x 30 lies in the left one
    // alone.
    canvas.FillRect(left, { -15, -15, 30, 30 }, kHalfRed);
    canvas.FillRect(right, { -15, -15, 30, 30 }, kHalfRed);
    // A second colour over both: drawn after them, not under.
    Square(45, 45, 55, 55, kHalfBlue);
    Read();
    // Half red over white leaves green and blue at 128, and a second layer halves them to 64. Half
    // blue on top gives red 128, green 32 and blue 64 / 2 + 127.5, about 159.
    EXPECT_TRUE(Near(At(30, 50), { 255, 128, 128 })) << At(30, 50); // one layer of red
    EXPECT_TRUE(Near(At(50, 57), { 255, 64, 64 })) << At(50, 57); // two layers of red
    EXPECT_TRUE(Near(At(50, 50), { 128, 32, 159 }, 4)) << At(50, 50); // blue over both
    EXPECT_EQ(At(5, 5), kWhitePx);
}

TEST_F(CanvasDrawing, TranslucentStripFadesAlongItsVertices)
{
    std::array<CanvasVertex, 4> strip { CanvasVertex { { 10, 40 }, Color { 0, 0, 1, 1 }, {} },
        CanvasVertex { { 10, 60 }, Color { 0, 0, 1, 1 }, {} }, CanvasVertex { { 90, 40 }, Color { 0, 0, 1, 0 }, {} },
        CanvasVertex { { 90, 60 }, Color { 0, 0, 1, 0 }, {} } };
    canvas.DrawStrip(strip);
    Read();
    const Rgba nearStart = At(12, 50);
    const Rgba middle = At(50, 50);
    const Rgba nearEnd = At(88, 50);
    // Alpha falls from 1 at x 10 to 0 at x 90. The centre of pixel 12 has alpha 1 - 2.5 / 80,
    // about 0.97, which leaves red near 8; at pixel 88 alpha is about 0.02 and red near 250.
    EXPECT_LT(nearStart.r, 20) << nearStart;
    EXPECT_TRUE(Near(middle, { 128, 128, 255 }, 6)) << middle;
    EXPECT_GT(nearEnd.r, 235) << nearEnd;
    EXPECT_EQ(At(50, 65), kWhitePx);
}

TEST_F(CanvasDrawing, ClipKeepsDrawingInsideAndPopsBack)
{
    canvas.PushClip({ 20, 20, 30, 30 });
    canvas.FillRect({}, { 0, 0, 100, 100 }, Color { 1, 0, 0, 1 });
    canvas.FillCircle({}, { 50, 50 }, 40, 0, kHalfBlue);
    canvas.PopClip();
    // Lies wholly outside the popped clip, so it shows only if PopClip lifted the limit.
    canvas.FillRect({}, { 90, 90, 10, 10 }, Color { 0, 1, 0, 1 });
    Read();
    // The clip covers pixels 20 to 49, which makes 19 and 50 the nearest ones outside it.
    EXPECT_EQ(At(19, 30), kWhitePx);
    EXPECT_EQ(At(50, 30), kWhitePx);
    EXPECT_TRUE(Near(At(25, 25), { 128, 0, 128 })) << At(25, 25);
    EXPECT_TRUE(Near(At(49, 49), { 128, 0, 128 })) << At(49, 49);
    EXPECT_EQ(At(95, 95), (Rgba { 0, 255, 0 }));
}

TEST_F(CanvasDrawing, TextureQuartersLandWhereTheyBelong)
{
    // Top row red, green; bottom row blue, white.
    auto texture = Texture::Create(2, 2, { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 });
    // Each texel is stretched to 20 by 20 pixels. Nearest keeps it one flat colour, which the
    // exact comparisons below need.
    texture->filter(Texture::Filter::Nearest);
    canvas.DrawTexture({}, { 10, 10, 40, 40 }, *texture, { 0, 0, 1, 1 }, Color::White());
    Read();
    EXPECT_EQ(At(15, 45), (Rgba { 255, 0, 0 }));
    EXPECT_EQ(At(45, 45), (Rgba { 0, 255, 0 }));
    EXPECT_EQ(At(15, 15), (Rgba { 0, 0, 255 }));
    EXPECT_EQ(At(45, 15), kWhitePx);
    EXPECT_EQ(At(55, 15), kWhitePx);
}

TEST_F(CanvasDrawing, TextHangsFromItsAnchorAndTurnsGreyWithTheView)
{
    Affine2D at;
    at.tx = 10;
    at.ty = 90;
    canvas.SetDesaturation(1);
    canvas.DrawText(Font::English(), "WWW", 24, at, TextAnchor::UpperLeft, TextAlignment::Left, Color { 1, 0, 0, 1 });
    Read();
    const Rgba grey { 76, 76, 76 };
    EXPECT_GT(CountNear(grey, 10, 60, 80, 90, 10), 40);
    EXPECT_EQ(CountNear(grey, 0, 0, 100, 55, 10), 0); // nothing below the line's box
    EXPECT_EQ(CountNear(grey, 0, 0, 9, 100, 10), 0); // nothing left of the anchor
    EXPECT_EQ(CountNear({ 255, 0, 0 }, 0, 0, 100, 100, 30), 0);
}

TEST_F(CanvasDrawing, BadIndicesAreSkipped)
{
    const std::array<CanvasVertex, 3> v { CanvasVertex { { 10, 10 }, Color { 0, 0, 0, 1 }, {} },
        CanvasVertex { { 90, 10 }, Color { 0, 0, 0, 1 }, {} }, CanvasVertex { { 50, 90 }, Color { 0, 0, 0, 1 }, {} } };
    // Index 7 is beyond the three vertices. Only its own triple may be dropped: the pixel checked
    // below is black only if the next triple is still drawn.
    const std::array<int, 6> indices { 0, 1, 7, 0, 1, 2 };
    canvas.DrawTriangles(v, indices);
    Read();
    EXPECT_EQ(At(50, 30), (Rgba { 0, 0, 0 }));
}

namespace {
// Draws overlapping translucent strips of two colours on a canvas over a software renderer.
std::vector<std::uint8_t> DrawTranslucentScene(bool ownTarget)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 80, 60, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<std::uint8_t> rgba(80 * 60 * 4);
    {
        // With the surface at hand the canvas can blend straight into it; with null it has to take
        // the layered route. The inner scope ends the canvas before its renderer and surface are
        // destroyed.
        Canvas canvas(renderer, ownTarget ? surface : nullptr);
        canvas.BeginFrame();
        canvas.Clear(Color { 0.9f, 0.9f, 0.9f, 1 });
        for (int i = 0; i < 6; ++i) {
            // The strips start 8 apart but are taller than that, and their colours alternate, so a
            // change in blending order would change the picture.
            const float y = 8.0f + 8.0f * static_cast<float>(i);
            const Color color = i % 2 ? Color { 0.2f, 0.5f, 1, 0.9f } : Color { 1, 0.4f, 0.1f, 0.7f };
            const std::array<CanvasVertex, 6> strip { CanvasVertex { { 5, y }, color, {} },
                CanvasVertex { { 9, y + 14 }, color, {} }, CanvasVertex { { 40, y + 20 }, color.WithAlpha(0.4f), {} },
                CanvasVertex { { 36, y + 30 }, color.WithAlpha(0.4f), {} },
                CanvasVertex { { 75, y - 4 }, color.WithAlpha(0), {} },
                CanvasVertex { { 72, y + 6 }, color.WithAlpha(0), {} } };
            canvas.DrawStrip(strip);
        }
        canvas.EndFrame();
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), 80 * 4);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return rgba;
}
} // namespace

TEST(CanvasTranslucency, LayerAndDirectDrawingGiveTheSamePicture)
{
    const std::vector<std::uint8_t> direct = DrawTranslucentScene(true);
    const std::vector<std::uint8_t> layered = DrawTranslucentScene(false);
    ASSERT_EQ(direct.size(), layered.size());
    int worst = 0;
    for (std::size_t i = 0; i < direct.size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = std::abs(static_cast<int>(direct[i + c]) - static_cast<int>(layered[i + c]));
            worst = std::max(worst, d);
        }
    }
    // The two routes may round differently at each blend, hence a slack of 4 steps per colour
    // channel.
    EXPECT_LE(worst, 4);
    // And it is not a blank picture: most pixels carry some colour.
    int coloured = 0;
    // The background has equal red and blue, so an untouched pixel does not count. More than 1600
    // of the 4800 must.
    for (std::size_t i = 0; i < direct.size(); i += 4)
        coloured += direct[i] != direct[i + 2] ? 1 : 0;
    EXPECT_GT(coloured, 80 * 60 / 3);
}

TEST_F(CanvasDrawing, AbsurdShapesNeitherHangNorSpill)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    canvas.PushClip({ 0, 0, 50, 100 });
    // This circle and the rectangle after it cover the clip many times over, so the work has to be
    // bounded by the visible area and not by the size asked for.
    canvas.FillCircle({}, { 25, 50 }, 1e9f, 0, Color { 1, 0, 0, 1 });
    canvas.FillRect({}, { -1e9f, -1e9f, 2e9f, 2e9f }, Color { 1, 0, 0, 0.5f }, 1e8f);
    canvas.PopClip();
    const std::array<CanvasVertex, 4> strip { CanvasVertex { { nan, 10 }, Color { 0, 0, 1, 0.5f }, {} },
        CanvasVertex { { 10, nan }, Color { 0, 0, 1, 0.5f }, {} },
        CanvasVertex { { 1e30f, 10 }, Color { 0, 0, 1, 0.5f }, {} },
        CanvasVertex { { -1e30f, -1e30f }, Color { 0, 0, 1, 0.5f }, {} } };
    // Drawn with the clip popped: only the handling of the coordinates themselves keeps it off
    // pixel (75, 50).
    canvas.DrawStrip(strip);
    Read();
    EXPECT_EQ(At(75, 50), kWhitePx);
    EXPECT_TRUE(Near(At(25, 50), { 255, 0, 0 }, 30)) << At(25, 50);
}
