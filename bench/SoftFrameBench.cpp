// The whole software frame of the heaviest moment of a late game (1000 balls, 356 of them flying
// with trails, 42 bricks with their labels, the HUD) at a phone's own resolution, drawn every
// frame into the offscreen picture the headless runner draws into. Optionally in speed mode and
// with a popup's veil laid over the field. Prints one JSON object of the drawing times.
//
//     bench_soft_frame [--size WxH] [--speed] [--veil] [--frames N]
#include "BenchSetup.h"
#include "VolleySession.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "popups/PopUpController.h"
#include "shoot/Shooter.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

namespace {

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

nlohmann::ordered_json Stats(const std::vector<double>& v)
{
    const double mean = v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    return { { "mean", mean }, { "median", BenchSetup::Median(v) }, { "p99", BenchSetup::Percentile(v, 0.99) },
        { "max", BenchSetup::Percentile(v, 1.0) }, { "samples", v.size() } };
}

} // namespace

int main(int argc, char** argv)
{
    VolleySession::Options options;
    options.width = 1080;
    options.height = 1920;
    bool speed = false;
    bool veil = false;
    int frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2) {
                std::cerr << "bench_soft_frame: --size takes WxH\n";
                return 2;
            }
        } else if (std::strcmp(argv[i], "--speed") == 0) {
            speed = true;
        } else if (std::strcmp(argv[i], "--veil") == 0) {
            veil = true;
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        }
    }

    VolleySession volley(options);
    GameSession& session = volley.session();
    std::vector<double> draw;
    std::vector<double> drawCpu;
    std::vector<double> whole;
    bool measuring = false;
    session.engine().hooks().render = [&] {
        RenderSystem::Update();
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        session.Render();
        if (measuring) {
            draw.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            drawCpu.push_back(ThreadCpuMs() - cpuStart);
        }
    };
    if (!volley.Launch(1.0f / 60, 3000)) {
        std::cerr << "bench_soft_frame: the saved volley never started\n";
        return 1;
    }
    if (speed)
        volley.shooter().SpeedMode(true);
    if (veil)
        PopUpController::ActiveAlphaScreen(true);
    // Trails grow to their length first.
    for (int f = 0; f < 60; ++f)
        session.RunFrame();
    measuring = true;
    int flyingMin = volley.Flying();
    for (int f = 0; f < frames && volley.VolleyRunning(); ++f) {
        const auto start = std::chrono::steady_clock::now();
        session.RunFrame();
        whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        flyingMin = std::min(flyingMin, volley.Flying());
    }

    nlohmann::ordered_json j;
    j["screen"] = std::to_string(options.width) + "x" + std::to_string(options.height);
    j["speed_mode"] = speed;
    j["veil"] = veil;
    j["draw_ms"] = Stats(draw);
    // The drawing thread's own processor time: with one processor, the draw less what other
    // processes took from it.
    j["draw_thread_cpu_ms"] = Stats(drawCpu);
    j["frame_ms"] = Stats(whole);
    j["budget_ms"] = 1000.0 / 60;
    j["flying_min"] = flyingMin;
    std::cout << j.dump() << std::endl;
    return 0;
}
