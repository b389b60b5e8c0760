/*
 * Checks small helpers: timed coroutines, rising curves, a wrapped integer, and angle and
 * screen-ratio arithmetic. The coroutines are driven by an Engine running frames of 1/60 s at game
 * speed 1.25, or by stepping a FrameTask by hand; the other helpers are called directly. Time
 * scale and screen size are shared by the whole process, so a test that changes one sets it back
 * to 1.25 or 1080x1920 for the tests after it.
 */
#include "flow/Calculator.h"
#include "flow/CoroutineUtil.h"
#include "flow/CurveHolder.h"
#include "flow/Wrapped_Int.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

namespace {
struct Owner : Component {
    using Component::Component;
};
} // namespace

TEST(CoroutineUtil, TimeThreadOfHalfASecondAtScaleOnePointTwoFiveEndsAfterTwentyFourSteps)
{
    Engine engine { 1.25f };
    auto& owner = engine.SceneRoot().CreateChild("o").AddComponent<Owner>();
    int calls = 0;
    float last = 0;
    bool ended = false;
    Scheduler::Start(owner,
        CoroutineUtil::TimeThread(
            0.5f,
            [&](float r) {
                ++calls;
                last = r;
            },
            [&] { ended = true; }));
    int frames = 0;
    // The cap of 100 frames turns a thread that never ends into a failed check instead of an
    // endless loop.
    while (!ended && frames < 100) {
        engine.RunFrame(1.0f / 60);
        ++frames;
    }
    // A frame advances game time by 1.25 / 60, about 0.0208 s, so 0.5 s takes 24 frames.
    EXPECT_NEAR(frames, 24, 1);
    EXPECT_EQ(calls, frames);
    // The last ratio may pass 1 by up to one frame's share, 1/24 or about 0.042, hence the bound
    // of 1.05.
    EXPECT_GE(last, 1.0f);
    EXPECT_LT(last, 1.05f);
}

TEST(CoroutineUtil, TimeThreadStandsStillAtScaleZeroRealTimeThreadDoesNot)
{
    Engine engine { 1.25f };
    auto& owner = engine.SceneRoot().CreateChild("o").AddComponent<Owner>();
    bool game = false, real = false;
    Scheduler::Start(owner, CoroutineUtil::TimeThread(0.5f, nullptr, [&] { game = true; }));
    Scheduler::Start(owner, CoroutineUtil::RealTimeThread(0.5f, nullptr, [&] { real = true; }));
    Time::timeScale(0);
    // Sixty frames are one real second, twice what the real-time thread needs, while game time
    // does not move at all.
    for (int i = 0; i < 60; ++i)
        engine.RunFrame(1.0f / 60);
    Time::timeScale(1.25f);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
}

TEST(CoroutineUtil, ZeroDurationCallsOnlyTheEnd)
{
    int frames = 0;
    bool ended = false;
    FrameTask task = CoroutineUtil::TimeThread(
        0, [&](float) { ++frames; }, [&] { ended = true; });
    // A false result means the task is finished: the very first step runs the end action and skips
    // the per-frame one.
    EXPECT_FALSE(task.Step());
    EXPECT_TRUE(ended);
    EXPECT_EQ(frames, 0);
}

TEST(CurveHolder, CurvesRiseFromZeroToOneTheirOwnWay)
{
    EXPECT_FLOAT_EQ(CurveHolder::_AcceleratedRising().Evaluate(0), 0);
    EXPECT_FLOAT_EQ(CurveHolder::_AcceleratedRising().Evaluate(1), 1);
    EXPECT_FLOAT_EQ(CurveHolder::_DeAcceleratedRising().Evaluate(1), 1);
    EXPECT_LT(CurveHolder::_AcceleratedRising().Evaluate(0.5f), 0.5f);
    EXPECT_GT(CurveHolder::_DeAcceleratedRising().Evaluate(0.5f), 0.5f);
    EXPECT_NEAR(CurveHolder::_TangentRising().Evaluate(1), 1, 1e-5);
}

TEST(Wrapped_Int, HoldsTheSumWithoutOneSlotHoldingIt)
{
    Wrapped_Int value(10);
    value.Reset();
    EXPECT_EQ(value._Value(), 0);
    value.Add(7);
    value.Add(3);
    EXPECT_EQ(value._Value(), 10);
    value._Value(250);
    EXPECT_EQ(value._Value(), 250);
    // Only the first argument counts towards the value: 250 + 5 gives 255, and the 3 does not show
    // in the sum.
    value.AddSlotData(5, 3);
    EXPECT_EQ(value._Value(), 255);
}

TEST(Calculator, AnglesAndVectors)
{
    EXPECT_FLOAT_EQ(Calculator::XYMeter2Angle(Vector2 { 0, -1 }), -90);
    // Straight left comes out as 180, not -180.
    EXPECT_FLOAT_EQ(Calculator::XYMeter2Angle(Vector2 { -1, 0 }), 180);
    const Vector2 v = Calculator::Vector2XYForce(90, 2);
    EXPECT_NEAR(v.x, 0, 1e-5);
    EXPECT_NEAR(v.y, 2, 1e-5);
}

TEST(Calculator, ScreenRatiosDecideWideScreens)
{
    struct Case {
        int w, h;
        float heightRatio;
    };
    // Up to 3:4 the ratio is plainly height over width. Wider screens get the fixed 20/9, and a
    // size of 0x0 falls back to 1920/1080 instead of dividing by zero.
    const Case cases[] = { { 1080, 1920, 1920.0f / 1080 }, { 1536, 2048, 2048.0f / 1536 }, { 1000, 1000, 2.2222223f },
        { 1920, 1080, 2.2222223f }, { 0, 0, 1920.0f / 1080 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        Screen::Set(c.w, c.h);
        EXPECT_FLOAT_EQ(Calculator::GetScreenHeightRatio(), c.heightRatio);
    }
    Screen::Set(1080, 1920);
}
