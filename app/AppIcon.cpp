/*
 * Paints a small fixed picture into an offscreen canvas and hands it out either as raw RGBA bytes
 * or as a PNG file. Both ways build a backend of the asked size, give up if it is not valid, and
 * run the same drawing routine before reading the result back.
 */
#include "AppIcon.h"

#include "platform/render/Canvas.h"
#include "platform/render/sdl/OffscreenBackend.h"

namespace {

// The picture's own palette: the game's light background, brick and ball colours.
constexpr Color kBackground { 0.97f, 0.97f, 0.97f, 1 };
constexpr Color kFrame { 0.12f, 0.12f, 0.12f, 1 };
constexpr Color kBrickLow { 0.95f, 0.63f, 0.46f, 1 };
constexpr Color kBrickHigh { 1.0f, 0.27f, 0.35f, 1 };
constexpr Color kBall { 0.33f, 0.62f, 0.96f, 1 };

// Drawn in units of a 16 x 16 square, y up.
void Draw(Canvas& canvas, int size)
{
    canvas.BeginFrame();
    CanvasView view;
    view.viewport = { 0, 0, size, size };
    view.center = { 8, 8 };
    view.halfHeight = 8;
    canvas.SetView(view);
    canvas.Clear(kFrame);
    const Affine2D place;
    canvas.FillRect(place, { 1, 1, 14, 14 }, kBackground, 1.5f);
    // The columns start at x 2.0, 6.1 and 10.2; at 3.7 wide they leave gaps of 0.4 and end at
    // 13.9, inside the background's right edge at 15.
    for (int column = 0; column < 3; ++column)
        canvas.FillRect(place, { 2.0f + column * 4.1f, 10.6f, 3.7f, 2.6f }, column == 1 ? kBrickHigh : kBrickLow, 0.5f);
    canvas.FillRect(place, { 6.1f, 7.6f, 3.7f, 2.6f }, kBrickLow, 0.5f);
    canvas.FillCircle(place, { 11.2f, 6.0f }, 1.2f, 0, kBall);
    canvas.FillCircle(place, { 8.0f, 2.9f }, 1.4f, 0, kBall);
    canvas.EndFrame();
}

} // namespace

std::vector<std::uint8_t> AppIcon::Pixels(int size)
{
    OffscreenBackend backend(size, size);
    std::vector<std::uint8_t> rgba;
    if (!backend.valid())
        return rgba;
    Draw(backend.canvas(), size);
    // A failed read empties the buffer, so callers have one failure value to test.
    if (!backend.ReadPixels(rgba))
        rgba.clear();
    return rgba;
}

bool AppIcon::SavePNG(int size, const std::filesystem::path& file)
{
    OffscreenBackend backend(size, size);
    if (!backend.valid())
        return false;
    Draw(backend.canvas(), size);
    return backend.SavePNG(file);
}
