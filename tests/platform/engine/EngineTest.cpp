/*
 * Pins the order of work within one engine frame and the number of fixed ticks a frame may run. A
 * component, three hooks and two coroutine tasks append to one shared log, whose order is then
 * compared as a whole. The tick tests feed RunFrame chosen frame lengths and count the ticks. The
 * time scale is static, so it outlives the engine that set it.
 */
#include "platform/engine/Engine.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : Component {
    Recorder(GameObject& owner, std::vector<std::string>& log)
        : Component(owner)
        , _log(log)
    {
    }
    void FixedTick() override { _log.push_back("fixed"); }
    void FrameTick() override { _log.push_back("frame"); }
    void LateTick() override { _log.push_back("late"); }
    std::vector<std::string>& _log;
};

FrameTask LogEachFrame(std::vector<std::string>& log)
{
    while (true) {
        // The task suspends before its first push, so starting it logs nothing and "task" appears
        // only once the frame resumes it.
        co_await NextStep {};
        log.push_back("task");
    }
}

FrameTask LogAtEndOfFrame(std::vector<std::string>& log)
{
    while (true) {
        co_await WaitEndOfFrame {};
        log.push_back("end");
    }
}

} // namespace

TEST(Engine, FrameRunsInputFixedPhysicsFrameTasksLateRenderEndOfFrame)
{
    Engine engine { 1.25f };
    std::vector<std::string> log;
    auto& recorder = engine.SceneRoot().CreateChild("r").AddComponent<Recorder>(log);
    engine.AddFixedTick(recorder);
    engine.AddFrameTick(recorder);
    engine.AddLateTick(recorder);
    engine.hooks().beginFrame = [&] { log.push_back("input"); };
    engine.hooks().physicsStep = [&] { log.push_back("physics"); };
    engine.hooks().render = [&] { log.push_back("render"); };
    Scheduler::Start(recorder, LogEachFrame(log));
    Scheduler::Start(recorder, LogAtEndOfFrame(log));

    engine.RunFrame(1.0f / 60);
    const std::vector<std::string> expected { "input", "fixed", "physics", "frame", "task", "late", "render", "end" };
    EXPECT_EQ(log, expected);
}

TEST(Engine, TimeScaleGivesFiveFixedTicksInFourFramesAndZeroStopsThem)
{
    Engine engine { 1.25f };
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.25f);
    int ticks = 0;
    for (int i = 0; i < 400; ++i) {
        engine.RunFrame(1.0f / 60);
        ticks += engine.FixedTicksLastFrame();
    }
    // 400 frames of 1/60 s at scale 1.25 make 8.33 s of game time, which is 500 steps of 1/60 s.
    EXPECT_EQ(ticks, 500);

    Time::timeScale(0);
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(1.0f / 60);
    EXPECT_EQ(engine.FixedTicksLastFrame(), 0);
    Time::timeScale(1.25f);
}

TEST(Engine, LongStallSimulatesAtMostAThirdOfASecond)
{
    Engine engine { 1.25f };
    engine.RunFrame(5.0f);
    // 20 ticks of 1/60 s are a third of a second; the rest of the 5 s stall is not simulated in
    // this frame.
    EXPECT_EQ(engine.FixedTicksLastFrame(), 20);
}
