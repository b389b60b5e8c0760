/*
 * Exercises coroutine tasks both stepped by hand and run by the Scheduler inside an engine. A task
 * stepped by hand does nothing until the first Step and then runs to its next wait with each call,
 * while Scheduler::Start runs it to the first wait at once and RunFrame resumes it later. The
 * helper coroutines write through references to test locals, which must live as long as the task
 * may be resumed.
 */
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct Owner : Component {
    using Component::Component;
};

FrameTask Count(int& steps)
{
    while (true) {
        ++steps;
        co_await NextStep {};
    }
}

FrameTask WaitThenFlag(TaskWait wait, bool& flag)
{
    // Each branch awaits the concrete type held by the variant; another alternative would set the
    // flag without waiting.
    if (auto* s = std::get_if<WaitSeconds>(&wait))
        co_await *s;
    else if (auto* r = std::get_if<WaitRealSeconds>(&wait))
        co_await *r;
    flag = true;
}

FrameTask Inner(int& stage)
{
    stage = 1;
    co_await NextStep {};
    stage = 2;
}

FrameTask Outer(int& stage)
{
    co_await Inner(stage);
    stage = 3;
    co_await NextStep {};
    stage = 4;
}

FrameTask Throws()
{
    co_await NextStep {};
    throw std::runtime_error("boom");
}

} // namespace

TEST(FrameTask, OwnedStepRunsToEachWaitAndReportsTheEnd)
{
    int stage = 0;
    FrameTask task = Outer(stage);
    EXPECT_EQ(stage, 0);
    EXPECT_TRUE(task.Step());
    EXPECT_EQ(stage, 1);
    EXPECT_TRUE(task.Step()); // inner ends, outer goes on to its own wait in the same step
    EXPECT_EQ(stage, 3);
    EXPECT_FALSE(task.Step());
    EXPECT_EQ(stage, 4);
    // Stepping a finished task is allowed and reports false again.
    EXPECT_FALSE(task.Step());
}

TEST(FrameTask, AnExceptionEndsTheTaskWithALogLine)
{
    int errors = 0;
    Log::SetEcho(false);
    Log::SetSink([&](Log::Level level, std::string_view) { errors += level == Log::Level::Error; });
    FrameTask task = Throws();
    EXPECT_TRUE(task.Step());
    // The exception does not leave Step; it ends the task like a normal return and logs one error.
    EXPECT_FALSE(task.Step());
    EXPECT_EQ(errors, 1);
    // The sink refers to the local errors, so it is removed before the test returns.
    Log::SetSink({});
    Log::SetEcho(true);
}

TEST(Scheduler, StartRunsAtOnceThenAfterFrameTicks)
{
    Engine engine { 1.25f };
    auto& owner = engine.SceneRoot().CreateChild("o").AddComponent<Owner>();
    int steps = 0;
    Scheduler::Start(owner, Count(steps));
    EXPECT_EQ(steps, 1);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(steps, 2);
}

TEST(Scheduler, DeactivationOrDestructionStopsTasksForGood)
{
    Engine engine { 1.25f };
    GameObject& object = engine.SceneRoot().CreateChild("o");
    GameObject& child = object.CreateChild("child");
    auto& owner = child.AddComponent<Owner>();
    int steps = 0;
    TaskHandle handle = Scheduler::Start(owner, Count(steps));
    engine.RunFrame(1.0f / 60);
    object.SetActive(false);
    object.SetActive(true); // back on in the same frame: the task stays stopped
    engine.RunFrame(1.0f / 60);
    engine.RunFrame(1.0f / 60);
    // One step comes from Start and one from the first frame; the two frames after the
    // deactivation add none.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(handle.IsRunning());

    int other = 0;
    TaskHandle second = Scheduler::Start(owner, Count(other));
    second.Stop();
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(other, 1);
}

TEST(Scheduler, GameTimeWaitsStandStillAtScaleZeroRealTimeWaitsGoOn)
{
    Engine engine { 1.25f };
    auto& owner = engine.SceneRoot().CreateChild("o").AddComponent<Owner>();
    bool game = false, real = false;
    Scheduler::Start(owner, WaitThenFlag(WaitSeconds { 0.5f }, game));
    Scheduler::Start(owner, WaitThenFlag(WaitRealSeconds { 0.5f }, real));
    Time::timeScale(0);
    // 40 frames of 1/60 s are 0.67 s of real time, past the 0.5 s wait, but no game time at scale
    // 0.
    for (int i = 0; i < 40; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::timeScale(1.25f);
    // 24 frames at scale 1.25 give 24 * 1.25 / 60 = 0.5 s, just the game time the first wait
    // needs.
    for (int i = 0; i < 24; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(game);
}

TEST(Scheduler, WaitUntilAndWaitForAnotherTask)
{
    Engine engine { 1.25f };
    auto& owner = engine.SceneRoot().CreateChild("o").AddComponent<Owner>();
    bool open = false, done = false;
    TaskHandle gate = Scheduler::Start(
        owner, [](bool& open) -> FrameTask { co_await WaitUntil { [&open] { return open; } }; }(open));
    // The values are passed as parameters because those are kept in the coroutine's frame.
    // Captures would live in the temporary lambda, which is gone by the time the task resumes.
    Scheduler::Start(owner, [](TaskHandle gate, bool& done) -> FrameTask {
        co_await Scheduler::WaitFor(gate);
        done = true;
    }(gate, done));
    engine.RunFrame(1.0f / 60);
    EXPECT_FALSE(done);
    open = true;
    engine.RunFrame(1.0f / 60);
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(done);
}
