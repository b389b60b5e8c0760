#include "platform/tasks/TaskList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Appends its name once per step, `steps` times, calling `during` in its first step.
FrameTask Log(std::string& log, char name, int steps, std::function<void()> during = nullptr)
{
    for (int i = 0; i < steps; ++i) {
        log += name;
        if (i == 0 && during)
            during();
        co_await NextStep {};
    }
}

TEST(TaskList, StepsInOrderAndDropsFinishedTasksAfterTheWalk)
{
    TaskList list;
    std::string log;
    list.Add(Log(log, 'a', 1));
    list.Add(Log(log, 'b', 3));
    list.Add(Log(log, 'c', 2));
    std::string sizes;
    for (int i = 0; i < 4; ++i) {
        list.Step();
        sizes += std::to_string(list.Size());
    }
    EXPECT_EQ(log, "abcbcb");
    EXPECT_EQ(sizes, "3210");
    EXPECT_TRUE(list.Empty());
}

TEST(TaskList, TasksMayAddToOrClearTheListWhileItIsWalked)
{
    TaskList list;
    std::string log;
    list.Add(Log(log, 'a', 2, [&] { list.Add(Log(log, 'n', 2)); }));
    list.Step();
    EXPECT_EQ(log, "an");
    EXPECT_EQ(list.Size(), 2u);

    list.Clear();
    log.clear();
    list.Add(Log(log, 'a', 3, [&] { list.Clear(); }));
    list.Add(Log(log, 'b', 3));
    list.Step();
    // The clearing task finished its step and was dropped with the rest of the list.
    EXPECT_EQ(log, "a");
    EXPECT_TRUE(list.Empty());

    list.Add(Log(log, 'c', 3, [&] {
        list.Clear();
        list.Add(Log(log, 'd', 2));
    }));
    list.Step();
    list.Step();
    list.Step();
    list.Step();
    // The task that took the cleared place is the new one: the clearing task never runs again.
    EXPECT_EQ(log, "acdd");
}

} // namespace
