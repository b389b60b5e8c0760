#include "platform/tasks/FramePool.h"
#include "platform/tasks/FrameTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(FramePool, GivesBackFreedBlocksBeforeTouchingTheHeap)
{
    void* first = FramePool::Allocate(200);
    FramePool::Free(first, 200);
    // Another size of the same class reuses the block.
    void* again = FramePool::Allocate(180);
    EXPECT_EQ(again, first);
    FramePool::Free(again, 180);
}

TEST(FramePool, CountsGrowthPastTheReserveAndKeepsWhatItGrew)
{
    constexpr std::size_t kSize = 200;
    const std::size_t held = FramePool::ReserveFor(kSize) + 3;
    const std::size_t growthBefore = FramePool::Growth();
    const std::size_t inUseBefore = FramePool::InUse();
    std::vector<void*> blocks;
    for (std::size_t i = 0; i < held; ++i) {
        blocks.push_back(FramePool::Allocate(kSize));
        std::memset(blocks.back(), static_cast<int>(i & 0xff), kSize);
    }
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), held);
    EXPECT_EQ(FramePool::InUse(), inUseBefore + held);
    // Nothing else in this process holds blocks of the class: the reserve runs out exactly.
    EXPECT_EQ(FramePool::Growth(), growthBefore + 3);
    for (void* block : blocks)
        FramePool::Free(block, kSize);
    EXPECT_EQ(FramePool::InUse(), inUseBefore);

    // The same number again comes from the free list.
    blocks.clear();
    for (std::size_t i = 0; i < held; ++i)
        blocks.push_back(FramePool::Allocate(kSize));
    EXPECT_EQ(FramePool::Growth(), growthBefore + 3);
    for (void* block : blocks)
        FramePool::Free(block, kSize);
}

TEST(FramePool, FramesPastTheLargestClassComeFromTheHeapAsGrowth)
{
    constexpr std::size_t kSize = 64 * 1024;
    EXPECT_EQ(FramePool::ReserveFor(kSize), 0u);
    const std::size_t growthBefore = FramePool::Growth();
    void* block = FramePool::Allocate(kSize);
    std::memset(block, 1, kSize);
    FramePool::Free(block, kSize);
    EXPECT_EQ(FramePool::Growth(), growthBefore + 1);
}

// A chain of awaited tasks, each with state of its own on both sides of its waits.
FrameTask Nested(std::string& log, int depth)
{
    const std::string name = "d" + std::to_string(depth);
    log += name + "<";
    co_await NextStep {};
    if (depth == 3)
        throw std::runtime_error("deepest");
    try {
        co_await Nested(log, depth + 1);
    } catch (const std::runtime_error& e) {
        log += std::string("!") + e.what();
    }
    co_await NextStep {};
    log += ">" + name;
}

TEST(FramePool, NestedAwaitedTasksRunAndGiveTheirFramesBack)
{
    const std::size_t inUseBefore = FramePool::InUse();
    std::string log;
    {
        FrameTask task = Nested(log, 0);
        while (task.Step()) { }
    }
    EXPECT_EQ(log, "d0<d1<d2<d3<!deepest>d2>d1>d0");
    EXPECT_EQ(FramePool::InUse(), inUseBefore);

    // Ended while suspended three tasks deep: every frame of the chain goes back.
    for (int steps = 1; steps <= 6; ++steps) {
        SCOPED_TRACE(steps);
        std::string partial;
        {
            FrameTask task = Nested(partial, 0);
            for (int i = 0; i < steps; ++i)
                task.Step();
            EXPECT_GT(FramePool::InUse(), inUseBefore);
        }
        EXPECT_EQ(FramePool::InUse(), inUseBefore);
    }
}

} // namespace
