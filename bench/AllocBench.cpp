// Heap allocations over whole frames of an offline game autoplayed to a turn, by kind of frame:
// aiming, volley, and the rest (turn changes, game over, screens). The steady state starts when
// the first volley has ended. The autoplayer's own decisions are not counted; the save buffers
// (whatever `UserData::Save` allocates) are counted apart, as is the growth of the frame-task pool
// past its reserve. Of the counted ones, those made while an object pool builds a new object
// (more balls, pieces or bricks at once than ever before) are also shown on their own. `bench_allocs [--turns N]
// [--seed N] [--seconds S] [--trace N]`: with --trace, the N call stacks that allocated most in the steady state go to
// stderr.
#include "AllocationCounter.h"
#include "AutoPlayer.h"
#include "BenchSetup.h"
#include "GameSession.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/tasks/FramePool.h"
#include "store/UserData.h"
#include "ui/ObjectPoolHolder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <iostream>
#include <map>
#include <unistd.h>

namespace {

enum Kind { kAiming, kVolley, kOther, kKinds };
const char* const kKindNames[kKinds] = { "aiming", "volley", "other" };

constexpr int kDepth = 32;
using Stack = std::array<void*, kDepth>;

struct Observed {
    bool steady = false;
    Kind kind = kOther;
    std::uint64_t saveAllocations = 0;
    std::uint64_t objectPoolGrowth = 0;
    bool tracing = false;
    std::map<Stack, std::array<std::uint64_t, kKinds>> stacks;
};
Observed gObserved;

// The stack is walked only when an allocation happens, which the steady state should never do.
void OnAllocation(std::size_t)
{
    Stack stack {};
    const int depth = backtrace(stack.data(), kDepth);
    const auto save = reinterpret_cast<void*>(&UserData::Save);
    bool poolGrowth = false;
    for (int i = 0; i < depth; ++i) {
        Dl_info info {};
        if (!dladdr(stack[static_cast<std::size_t>(i)], &info))
            continue;
        if (info.dli_saddr == save) {
            ++gObserved.saveAllocations;
            return;
        }
        // ObjectPoolHolder::TakeObject, a private member: known by its exported name.
        poolGrowth = poolGrowth || (info.dli_sname && std::strstr(info.dli_sname, "16ObjectPoolHolder10TakeObject"));
    }
    if (poolGrowth && gObserved.steady && gObserved.kind != kOther)
        ++gObserved.objectPoolGrowth;
    if (gObserved.tracing && gObserved.steady)
        ++gObserved.stacks[stack][gObserved.kind];
}

Kind KindOfFrame()
{
    const InGameController* game = InGameController::_instance;
    if (!game)
        return kOther;
    if (game->_State() == InGameController::_state_Moving)
        return kVolley;
    return game->IsAiming() ? kAiming : kOther;
}

void PrintStacks(std::size_t count)
{
    std::vector<std::pair<std::uint64_t, const Stack*>> ordered;
    for (const auto& [stack, kinds] : gObserved.stacks)
        ordered.emplace_back(kinds[kAiming] + kinds[kVolley] + kinds[kOther], &stack);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < std::min(count, ordered.size()); ++i) {
        const auto& kinds = gObserved.stacks[*ordered[i].second];
        std::cerr << "== " << ordered[i].first << " allocations (aiming " << kinds[kAiming] << ", volley "
                  << kinds[kVolley] << ", other " << kinds[kOther] << ")\n";
        const Stack& stack = *ordered[i].second;
        const int depth = static_cast<int>(std::find(stack.begin(), stack.end(), nullptr) - stack.begin());
        backtrace_symbols_fd(stack.data(), depth, STDERR_FILENO);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int turns = 300;
    double maxSeconds = 600;
    std::uint64_t seed = 1;
    std::size_t trace = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--turns") == 0)
            turns = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            maxSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--trace") == 0)
            trace = static_cast<std::size_t>(std::atoi(argv[++i]));
    }
    Log::SetEcho(false);
    const std::filesystem::path dir = BenchSetup::TempDir("tumbleshot-allocs");
    BenchSetup::PrepareDataDir(dir, {});
    // The first walk of a stack loads the unwinder, which allocates.
    Stack warm {};
    backtrace(warm.data(), kDepth);
    gObserved.tracing = trace > 0;

    AppOptions app;
    app.headless = true;
    app.dataDir = dir.string();
    app.seed = seed;
    app.network = false;
    std::array<std::uint64_t, kKinds> allocations {};
    std::array<std::uint64_t, kKinds> frames {};
    std::array<std::uint64_t, kKinds> worst {};
    std::uint64_t saves = 0;
    nlohmann::ordered_json j;
    {
        GameSession session(app);
        AutoPlayer::Options play;
        play.turns = turns;
        play.acceptRevive = true;
        play.seed = seed;
        AutoPlayer player(session, play);
        // The player decides outside the count: only the game's frame is counted.
        bool counting = false;
        Engine::Hooks& hooks = session.engine().hooks();
        hooks.beginFrame = [&, previous = std::move(hooks.beginFrame)] {
            AllocationCounter::Counting(false);
            player.BeforeFrame();
            AllocationCounter::Counting(counting);
            if (previous)
                previous();
        };
        while (!InGameController::_instance || InGameController::_CurrentTurn() < 1)
            session.RunFrame();
        AllocationCounter::Observe(OnAllocation);
        const std::size_t poolAtStart = FramePool::Growth();
        bool volleySeen = false;
        const auto start = std::chrono::steady_clock::now();
        long frameCount = 0;
        while (!player.Done() && !session.QuitRequested()) {
            const Kind kind = KindOfFrame();
            if (volleySeen && kind != kVolley)
                gObserved.steady = true;
            volleySeen = volleySeen || kind == kVolley;
            gObserved.kind = kind;
            const std::uint64_t before = AllocationCounter::count();
            const std::uint64_t savesBefore = gObserved.saveAllocations;
            counting = true;
            AllocationCounter::Counting(true);
            session.RunFrame();
            AllocationCounter::Counting(false);
            counting = false;
            const std::uint64_t inSaves = gObserved.saveAllocations - savesBefore;
            const std::uint64_t inFrame = AllocationCounter::count() - before - inSaves;
            if (gObserved.steady) {
                allocations[kind] += inFrame;
                ++frames[kind];
                worst[kind] = std::max(worst[kind], inFrame);
                saves += inSaves;
            }
            if (++frameCount % 600 == 0
                && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > maxSeconds)
                break;
        }
        AllocationCounter::Observe(nullptr);
        const std::uint64_t steadyFrames = frames[kAiming] + frames[kVolley];
        j["allocs_per_frame"]
            = steadyFrames ? static_cast<double>(allocations[kAiming] + allocations[kVolley]) / steadyFrames : 0.0;
        for (int k = 0; k < kKinds; ++k)
            j["frames"][kKindNames[k]]
                = { { "frames", frames[k] }, { "allocations", allocations[k] }, { "worst_frame", worst[k] } };
        j["save_allocations"] = saves;
        j["object_pool_growth"] = gObserved.objectPoolGrowth;
        // Objects built before play beyond the pools' first fill; growth is what play builds past them.
        j["object_pool_reserve"] = { { "balls", ObjectPoolHolder::kPrefillBalls + ObjectPoolHolder::kReserveBalls },
            { "break_pieces", ObjectPoolHolder::kPrefillBreakEffects + ObjectPoolHolder::kReserveBreakEffects },
            { "bricks", ObjectPoolHolder::kPrefillBricks }, { "pickups", ObjectPoolHolder::kPrefillPickUps } };
        j["pool_reserve"] = FramePool::Reserve();
        j["pool_growth"] = FramePool::Growth();
        j["pool_growth_in_play"] = FramePool::Growth() - poolAtStart;
        j["turn_target"] = turns;
        j["reached"] = player.Done();
        j["highest_turn"] = player.highestTurn();
        j["games"] = player.gamesStarted();
    }
    if (trace > 0)
        PrintStacks(trace);
    std::filesystem::remove_all(dir);
    std::cout << j.dump() << std::endl;
    return 0;
}
