/*
 * Paints two small scenes by formula and offers them once as list entries. Each pixel asks a scene
 * function for its colour; the scene starts from a background and lays shapes over it, using
 * signed distances for soft edges. The finished pixels are encoded as PNG in memory and passed to
 * MoreGamesCatalog::Add. A marker in the store's settings keeps the offer from being repeated.
 */
#include "core/MoreGamesSamples.h"

#include "core/MoreGamesCatalog.h"
#include "store/Store.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The scenes place their shapes at fixed pixel positions chosen for this size; only the background
// gradients scale with the height.
constexpr int kWidth = 800;
constexpr int kHeight = 360;

// Channels run from 0 to 1 and become bytes only in Draw.
struct Rgb {
    float r, g, b;
};

// `t` 0 gives `a` and 1 gives `b`. With a coverage as `t`, this paints colour `b` over `a`, which
// is how shapes are layered.
Rgb Mix(Rgb a, Rgb b, float t) { return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }

// Coverage of an edge `distance` pixels inside a shape (negative outside), smoothed over one pixel.
float Cover(float distance) { return std::clamp(distance + 0.5f, 0.0f, 1.0f); }

// Signed distance to the edge, positive inside, as Cover expects. At the centre of a brick (46,
// 24, radius 12), qx is -34 and qy -12, so the result is -(0 - 12 - 12) = 24, the distance to the
// nearest side.
float RoundedBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius)
{
    const float qx = std::abs(x - cx) - halfW + radius;
    const float qy = std::abs(y - cy) - halfH + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return -(outside + std::min(std::max(qx, qy), 0.0f) - radius);
}

// Positive inside the circle, zero on its edge.
float Disc(float x, float y, float cx, float cy, float radius) { return radius - std::hypot(x - cx, y - cy); }

// Rolling hills under a warm sky, with the sun low on the left.
Rgb Hills(float x, float y)
{
    const float t = y / kHeight;
    Rgb c = Mix(Rgb { 0.45f, 0.72f, 0.95f }, Rgb { 1.0f, 0.85f, 0.62f }, t);
    c = Mix(c, Rgb { 1.0f, 0.93f, 0.55f }, Cover(Disc(x, y, 210, 150, 58)));
    const std::array<Rgb, 3> greens { Rgb { 0.55f, 0.80f, 0.45f }, Rgb { 0.36f, 0.66f, 0.38f },
        Rgb { 0.22f, 0.50f, 0.33f } };
    for (int layer = 0; layer < 3; ++layer) {
        // The layers start at 210, 265 and 320, and y grows downwards, so each later, darker layer
        // covers the lower part of the one before. Drawing them in another order would hide the
        // front hills.
        const float base = 210.0f + 55.0f * layer;
        const float ridge = base - 34.0f * std::sin(x / (95.0f + 30.0f * layer) + 1.7f * layer);
        c = Mix(c, greens[static_cast<size_t>(layer)], Cover(y - ridge));
    }
    return c;
}

// Rows of soft bricks and a ball on its way up, on a deep blue field.
Rgb Bricks(float x, float y)
{
    Rgb c = Mix(Rgb { 0.13f, 0.20f, 0.36f }, Rgb { 0.20f, 0.33f, 0.52f }, y / kHeight);
    const std::array<Rgb, 4> tones { Rgb { 0.98f, 0.55f, 0.45f }, Rgb { 0.99f, 0.78f, 0.38f },
        Rgb { 0.48f, 0.82f, 0.66f }, Rgb { 0.55f, 0.68f, 0.98f } };
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 7; ++column) {
            // Leaves out bricks 3, 8, 13 and 18 of the 21, so the wall looks partly played.
            if ((row * 7 + column) % 5 == 3)
                continue;
            const float cx = 70.0f + 110.0f * column + (row % 2 ? 30.0f : 0.0f);
            const float cy = 50.0f + 62.0f * row;
            c = Mix(c, tones[static_cast<size_t>((row + column) % 4)], Cover(RoundedBox(x, y, cx, cy, 46, 24, 12)));
        }
    // The trail fades towards the ball.
    const float along = std::clamp((x - 300.0f) / 200.0f, 0.0f, 1.0f);
    // Climbs from y 330 at x 300 to y 240 at x 500. Left of 300 `along` is 0 and the trail is
    // invisible; right of 500 it would stay at 1, so the x test below cuts it off, and the ball
    // drawn last covers that end.
    const float trailY = 330.0f - along * 90.0f;
    c = Mix(c, Rgb { 0.85f, 0.92f, 1.0f }, 0.6f * along * Cover(9.0f - std::abs(y - trailY)) * (x < 500 ? 1.0f : 0.0f));
    return Mix(c, Rgb { 1.0f, 1.0f, 1.0f }, Cover(Disc(x, y, 510, 236, 18)));
}

// The PNG writer's callback: `context` is the string that Draw passed in, and the bytes are added
// at its end.
void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

std::string MoreGamesSamples::Draw(int sample)
{
    std::vector<std::uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (int py = 0; py < kHeight; ++py)
        for (int px = 0; px < kWidth; ++px) {
            // Samples the middle of the pixel, so the one-pixel edge smoothing is centred on it.
            const float x = static_cast<float>(px) + 0.5f;
            const float y = static_cast<float>(py) + 0.5f;
            const Rgb c = sample == 0 ? Hills(x, y) : Bricks(x, y);
            std::uint8_t* out = &rgb[(static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)) * 3];
            // Clamped before scaling, because a value outside 0 to 255 would wrap in the byte; 0.5
            // becomes 128.
            out[0] = static_cast<std::uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            out[1] = static_cast<std::uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            out[2] = static_cast<std::uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
        }
    std::string png;
    // Three channels a pixel, and rows of 2400 bytes with no gap between them.
    stbi_write_png_to_func(Append, &png, kWidth, kHeight, 3, rgb.data(), kWidth * 3);
    return png;
}

bool MoreGamesSamples::AddOnce(Store& store)
{
    // Presence counts, not content: a list that was emptied by Remove is still stored, and it
    // blocks the samples too.
    if (store.Config(kOfferedKey) || store.Config(MoreGamesCatalog::kKey))
        return false;
    const char* names[] = { "sample_hills", "sample_bricks" };
    for (int sample = 0; sample < 2; ++sample) {
        const std::string png = Draw(sample);
        MoreGamesCatalog::Entry entry;
        entry.name = names[sample];
        // A sample leads to its own picture on this service: nothing leaves the machine.
        entry.androidUrl = MoreGamesCatalog::PicturePath(MoreGamesCatalog::PictureFile(entry.name, "en"));
        entry.iphoneUrl = entry.androidUrl;
        MoreGamesCatalog::Add(store, entry, png, png);
    }
    // Set after both entries are in, so an Add that throws leaves no marker.
    store.SetConfig(kOfferedKey, "added");
    return true;
}
