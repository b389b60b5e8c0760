/*
 * Exercises a slot that holds one coroutine task, steps it, and runs an optional end action when
 * the task finishes. The two helper coroutines call back into the test in mid-step, so a test can
 * query, reset or refill the slot from inside the very task being stepped. Counters captured by
 * reference then show which task ran, how often, and whether its end action fired.
 */
#include "platform/tasks/TaskSlot.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `steps` steps, calling `during` inside the first one, then ends.
FrameTask Steps(int steps, int& ran, std::function<void()> during = nullptr)
{
    for (int i = 0; i < steps; ++i) {
        ++ran;
        if (i == 0 && during)
            during();
        // The wait also follows the last count, so a task of n steps ends on call n + 1: with 1,
        // the first call counts and the second finishes.
        co_await NextStep {};
    }
}

FrameTask ThenInside(std::function<void()> inside, bool& after)
{
    inside();
    after = true;
    co_await NextStep {};
    // Reached only when the task is resumed after its wait, so a task dropped while suspended
    // leaves `after` true.
    after = false;
}

TEST(TaskSlot, StepsTheTaskAndRunsTheEndActionOnceWithTheSlotEmpty)
{
    TaskSlot slot;
    int ran = 0;
    int ends = 0;
    bool emptyAtEnd = false;
    slot.Start(Steps(2, ran), [&] {
        ++ends;
        emptyAtEnd = slot.Done();
    });
    for (int i = 0; i < 5; ++i)
        slot.Step();
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(emptyAtEnd);
    EXPECT_TRUE(slot.Done());
}

TEST(TaskSlot, EndActionMayStartTheNextTaskInTheSameSlot)
{
    TaskSlot slot;
    int first = 0;
    int second = 0;
    int ends = 0;
    slot.Start(Steps(1, first), [&] {
        ++ends;
        slot.Start(Steps(2, second), [&] { ++ends; });
    });
    slot.Step();
    slot.Step(); // the first ends, its end action starts the second
    EXPECT_TRUE(slot.Running());
    EXPECT_EQ(second, 0);
    // The second task needs three calls, two to count and one to end; the fourth finds the slot
    // empty.
    for (int i = 0; i < 4; ++i)
        slot.Step();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(slot.Done());
}

TEST(TaskSlot, ResetStopsTheTaskWithoutItsEndAction)
{
    struct Case {
        const char* name;
        bool fromInside;
    };
    for (const Case c : { Case { "from the owner", false }, Case { "from inside the step", true } }) {
        SCOPED_TRACE(c.name);
        TaskSlot slot;
        int ran = 0;
        bool ended = false;
        std::function<void()> reset = [&] { slot.Reset(); };
        slot.Start(Steps(2, ran, c.fromInside ? reset : nullptr), [&] { ended = true; });
        slot.Step();
        if (!c.fromInside)
            slot.Reset();
        EXPECT_TRUE(slot.Done());
        for (int i = 0; i < 4; ++i)
            slot.Step();
        // A task still alive after the reset would have brought this to 2 in the four later calls.
        EXPECT_EQ(ran, 1);
        EXPECT_FALSE(ended);
    }
}

TEST(TaskSlot, WhileItStepsTheTaskCountsAsRunningUntilResetOrReplaced)
{
    TaskSlot slot;
    bool after = false;
    bool runningInside = false;
    slot.Start(ThenInside([&] { runningInside = slot.Running(); }, after));
    slot.Step();
    EXPECT_TRUE(runningInside);

    int replacement = 0;
    bool replacedEnded = false;
    slot.Start(ThenInside([&] { slot.Start(Steps(1, replacement)); }, after), [&] { replacedEnded = true; });
    slot.Step();
    // The replaced task finished its step and was dropped; the new one runs from the next step.
    EXPECT_TRUE(after);
    EXPECT_TRUE(slot.Running());
    slot.Step();
    slot.Step();
    EXPECT_EQ(replacement, 1);
    EXPECT_FALSE(replacedEnded);
    EXPECT_TRUE(slot.Done());
}

} // namespace
