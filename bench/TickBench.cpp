// The game's fixed tick in the heaviest moment of a late game (356 ball objects for 1000 balls,
// all in flight, 42 bricks) beside a bare Box2D world stepping the same bodies from the same
// start, interleaved frame by frame so that the machine's noise falls on both; every fixed tick
// of a frame counts, the first one too. Measured twice: with the game's ball solver, and with
// every body through the game's own Box2D path (the same algorithm as the reference, so the
// ratio is the game's own cost around Box2D). And the heap allocations of the game's ticks.
#include "AllocationCounter.h"
#include "BenchSetup.h"
#include "Box2DVolley.h"
#include "VolleySession.h"

#include "flow/Main.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Transform.h"
#include "shoot/Ball.h"
#include "shoot/ShootRules.h"
#include "shoot/Shooter.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

nlohmann::ordered_json Stats(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return { { "median", BenchSetup::Median(v) }, { "p99", BenchSetup::Percentile(v, 0.99) },
        { "mean", v.empty() ? 0.0 : sum / static_cast<double>(v.size()) }, { "samples", v.size() } };
}

struct Samples {
    std::vector<double> game;
    std::vector<double> box2d;
    std::vector<double> gameFlying;
    std::vector<double> box2dFlying;
    std::uint64_t allocations = 0;
    std::uint64_t ticks = 0;
    int maxFlying = 0;
};

// One volley, game and reference in turn: a frame of game ticks, then as many reference steps.
void RunRound(const VolleySession::Options& options, int maxTicks, bool ballSolver, Samples& out)
{
    constexpr int kTicksPerFrame = 8;
    VolleySession volley(options);
    PhysicsWorld::Instance().ballSolverEnabled(ballSolver);
    Engine::Hooks& hooks = volley.session().engine().hooks();

    bool measuring = false;
    Clock::time_point lastEnd;
    std::uint64_t lastAllocations = 0;
    int ticksThisFrame = 0;
    auto begin = std::move(hooks.beginFrame);
    hooks.beginFrame = [&, begin = std::move(begin)] {
        ticksThisFrame = 0;
        if (begin)
            begin();
        lastEnd = Clock::now();
        lastAllocations = AllocationCounter::count();
    };
    // The time from the end of the frame's start (or of one physics step) to the end of the next
    // step is one whole fixed tick: the fixed ticks of the game's components, the step, the
    // contact callbacks.
    auto step = std::move(hooks.physicsStep);
    hooks.physicsStep = [&, step = std::move(step)] {
        if (step)
            step();
        const Clock::time_point now = Clock::now();
        const std::uint64_t allocations = AllocationCounter::count();
        if (measuring) {
            out.game.push_back(Micros(now - lastEnd));
            out.allocations += allocations - lastAllocations;
            ++out.ticks;
            const int flying = volley.Flying();
            out.gameFlying.push_back(flying);
            out.maxFlying = std::max(out.maxFlying, flying);
        }
        ++ticksThisFrame;
        lastEnd = Clock::now();
        lastAllocations = AllocationCounter::count();
    };

    if (!volley.Launch(1.0f / 60, 3000)) {
        std::cerr << "bench_tick: the saved volley never started\n";
        std::exit(1);
    }
    std::vector<Box2DVolley::Launch> launches;
    for (std::size_t i = 0; i < volley.balls().size(); ++i) {
        const Vector3 p = volley.balls()[i]->_transform->position();
        launches.push_back({ p.xy(), BenchSetup::TrappedVelocity(static_cast<int>(i)) });
    }
    Box2DVolley reference(volley.field(), launches);

    // Real time for that many ticks at the running time scale; a paused frame simply has none.
    const float frameDelta = static_cast<float>(kTicksPerFrame) * Time::kFixedDeltaTime / Main::kRunningTimeScale;
    int ticks = 0;
    AllocationCounter::Counting(true);
    while (volley.VolleyRunning() && ticks < maxTicks) {
        measuring = true;
        volley.session().RunFrame(frameDelta);
        measuring = false;
        for (int i = 0; i < ticksThisFrame; ++i) {
            const Clock::time_point start = Clock::now();
            reference.Step();
            out.box2d.push_back(Micros(Clock::now() - start));
            out.box2dFlying.push_back(reference.flying());
        }
        ticks += ticksThisFrame;
    }
    AllocationCounter::Counting(false);
}

// Heap allocations per fixed tick over whole volleys as they are shot: launches, flights,
// landings, rolling, pickups and the turn-end check. The first volley after the start is the
// first time the pooled balls take part in physics; the autoplayer fires the second one.
struct VolleyAllocations {
    double first = 0;
    double later = 0;
    long ticks = 0;
};

VolleyAllocations NaturalVolleyAllocations()
{
    VolleySession::Options options;
    options.trapped = false;
    VolleySession volley(options);
    Engine::Hooks& hooks = volley.session().engine().hooks();
    bool measuring = false;
    std::uint64_t allocations = 0;
    std::uint64_t last = 0;
    long ticks = 0;
    auto begin = std::move(hooks.beginFrame);
    hooks.beginFrame = [&, begin = std::move(begin)] {
        if (begin)
            begin();
        last = AllocationCounter::count();
    };
    auto step = std::move(hooks.physicsStep);
    hooks.physicsStep = [&, step = std::move(step)] {
        if (step)
            step();
        if (measuring) {
            allocations += AllocationCounter::count() - last;
            ++ticks;
        }
        last = AllocationCounter::count();
    };
    constexpr float kEightTicks = 8 * Time::kFixedDeltaTime / Main::kRunningTimeScale;
    VolleyAllocations result;
    auto measure = [&] {
        allocations = 0;
        ticks = 0;
        AllocationCounter::Counting(true);
        // Only the fixed ticks of each frame count: what the frame does around them is not the tick's.
        while (volley.VolleyRunning()) {
            measuring = true;
            volley.session().RunFrame(kEightTicks);
            measuring = false;
        }
        AllocationCounter::Counting(false);
        result.ticks += ticks;
        return ticks ? static_cast<double>(allocations) / static_cast<double>(ticks) : 0.0;
    };
    if (!volley.Launch(1.0f / 60, 3000))
        return result;
    result.first = measure();
    for (int i = 0; i < 3000 && volley.Flying() == 0; ++i)
        volley.session().RunFrame();
    if (volley.Flying() > 0)
        result.later = measure();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    int maxTicks = 3600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            rounds = 1;
            maxTicks = 1800;
        } else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
            rounds = std::atoi(argv[++i]);
        }
    }
    VolleySession::Options options;
    Samples samples;
    Samples box2dPath;
    for (int r = 0; r < rounds; ++r) {
        RunRound(options, maxTicks, true, samples);
        RunRound(options, maxTicks, false, box2dPath);
    }

    const VolleyAllocations natural = NaturalVolleyAllocations();

    nlohmann::ordered_json j;
    const double game = BenchSetup::Median(samples.game);
    const double box2d = BenchSetup::Median(samples.box2d);
    j["tick_vs_box2d"] = box2d > 0 ? game / box2d : 0;
    j["tick_vs_box2d_p99"] = BenchSetup::Percentile(samples.box2d, 0.99) > 0
        ? BenchSetup::Percentile(samples.game, 0.99) / BenchSetup::Percentile(samples.box2d, 0.99)
        : 0;
    j["game_tick_us"] = Stats(samples.game);
    j["box2d_tick_us"] = Stats(samples.box2d);
    const double pathGame = BenchSetup::Median(box2dPath.game);
    const double pathBox2d = BenchSetup::Median(box2dPath.box2d);
    j["box2d_path_vs_box2d"] = pathBox2d > 0 ? pathGame / pathBox2d : 0;
    j["box2d_path_tick_us"] = Stats(box2dPath.game);
    j["box2d_path_reference_us"] = Stats(box2dPath.box2d);
    j["box2d_path_flying"] = Stats(box2dPath.gameFlying);
    const double heavyAllocations
        = samples.ticks ? static_cast<double>(samples.allocations) / static_cast<double>(samples.ticks) : 0;
    j["allocs_per_tick"] = std::max({ heavyAllocations, natural.first, natural.later });
    j["allocs_per_tick_heavy"] = heavyAllocations;
    j["allocs_per_tick_first_volley"] = natural.first;
    j["allocs_per_tick_next_volley"] = natural.later;
    j["whole_volley_ticks"] = natural.ticks;
    j["ticks"] = samples.ticks;
    j["rounds"] = rounds;
    j["bodies"] = ShootRules::ObjectCount(options.ballCount);
    j["bricks"] = BenchSetup::kLateGameBricks;
    j["flying_game"] = Stats(samples.gameFlying);
    j["flying_box2d"] = Stats(samples.box2dFlying);
    j["flying_game_max"] = samples.maxFlying;
    std::cout << j.dump() << std::endl;
    return 0;
}
