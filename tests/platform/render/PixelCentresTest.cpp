/*
 * Checks the rounding of float coordinates to pixels, whose centres lie at half-integers, and the
 * snapping of coordinates to a fine grid.
 */
#include "platform/render/sdl/PixelCentres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

struct CentreCase {
    float v;
    int pixel;
};

// The pixel is ceil(v - 0.5): 1.0 gives ceil(0.5) = 1 and -3.2 gives ceil(-3.7) = -3. Huge values
// stop at 100000000 either way and NaN gives 0, since converting them straight to int is
// undefined.
const CentreCase kCentres[] = {
    { 0.5f, 0 },
    { 0.50001f, 1 },
    { 0.49999f, 0 },
    { 1.0f, 1 },
    { -0.5f, -1 },
    { -0.49999f, 0 },
    { -3.2f, -3 },
    { 2519.5f, 2519 },
    { 1e12f, 100000000 },
    { -1e12f, -100000000 },
    { std::numeric_limits<float>::infinity(), 100000000 },
    { std::numeric_limits<float>::quiet_NaN(), 0 },
};

} // namespace

TEST(PixelCentres, CeilHalfIsTheFirstCentreAtOrAfter)
{
    for (const CentreCase& c : kCentres) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(PixelCentres::CeilHalf(c.v), c.pixel);
    }
    // Every float bit pattern of a band around the screen agrees with the library's ceil.
    for (std::uint32_t bits = 0x3f000000u - 4096; bits < 0x3f000000u + 4096; ++bits) {
        // The band surrounds 0.5, and an odd scale moves it to another half, such as 7 to 3.5,
        // where the result steps.
        for (const float scale : { 1.0f, 7.0f, -13.0f, 2049.0f }) {
            float v;
            std::memcpy(&v, &bits, sizeof v);
            v *= scale;
            ASSERT_EQ(PixelCentres::CeilHalf(v), static_cast<int>(std::ceil(v - 0.5f))) << v;
        }
    }
}

TEST(PixelCentres, SnappedStaysOnItsGridNearTheValue)
{
    for (const float v : { 0.0f, 0.5f, 0.5001f, 0.123456f, -7.77777f, 1234.56789f, 16000.1f }) {
        SCOPED_TRACE(v);
        const float snapped = PixelCentres::Snapped(v);
        EXPECT_LE(std::fabs(snapped - v), 1.0f / 512);
        // Snapping again must change nothing, so repeated snapping cannot drift.
        EXPECT_EQ(PixelCentres::Snapped(snapped), snapped);
    }
    // Off the grid's range nothing changes.
    EXPECT_EQ(PixelCentres::Snapped(1e6f), 1e6f);
    EXPECT_EQ(PixelCentres::Snapped(-40000.25f), -40000.25f);
}
