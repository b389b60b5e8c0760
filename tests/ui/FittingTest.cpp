/*
 * Checks how the interface scale and the camera column follow the screen shape. Both are plain
 * calculations, so no engine is needed.
 */
#include "ui/AspectRatioFitter.h"
#include "ui/CameraLetterBox.h"

#include <gtest/gtest.h>

TEST(AspectRatioFitter, ScalesToTheStartUpShape)
{
    struct Case {
        float ratio;
        float scale;
    };
    // Ratios are width over height. The scale is 1.5 times the ratio up to 9:16, where 1.5 *
    // 0.5625 = 0.84375, and wider shapes keep that value.
    const Case cases[] = {
        { 9.0f / 16.0f, 0.84375f },
        { 9.0f / 19.5f, 1.5f * 9.0f / 19.5f },
        { 9.0f / 21.0f, 1.5f * 9.0f / 21.0f },
        { 3.0f / 4.0f, 0.84375f },
        { 1.0f, 0.84375f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const float defaultRatio = AspectRatioFitter::DefaultRatioFor(c.ratio);
        EXPECT_NEAR(AspectRatioFitter::ScaleFor(c.ratio, defaultRatio), c.scale, 1e-5f);
    }
}

TEST(CameraLetterBox, OnlyScreensWiderThanThreeByFourGetTheColumn)
{
    struct Case {
        int width, height;
        float fraction;
    };
    // The column is 0.45 of the height wide: 800x1000 gives 450 / 800 = 0.5625.
    const Case cases[] = {
        { 1080, 1920, 1 }, { 1080, 2340, 1 }, { 768, 1024, 1 }, // 3:4 is not wide
        { 800, 1000, 0.5625f }, { 1000, 1000, 0.45f }, { 1920, 1080, 0.45f * 1080.0f / 1920.0f },
        { 0, 0, 1 }, // minimised: nothing to fit yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_NEAR(CameraLetterBox::ColumnFraction(c.width, c.height), c.fraction, 1e-5f);
    }
}
