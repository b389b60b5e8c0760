// The whole software frame of the heaviest moment of a late game (1000 balls, 356 of them flying
// with trails, 42 bricks with their labels, the HUD) at a phone's own resolution, drawn every
// frame: into the offscreen picture the headless runner draws into, or with --window into the
// desktop window and shown, as a player sees it. Optionally in speed mode, with a popup's veil
// laid over the field, or with an alert popup open over the volley (its veil too). Prints one
// JSON object of the frame and drawing times and the process's memory.
//
//     bench_soft_frame [--size WxH] [--window] [--speed] [--veil] [--popup] [--frames N] [--screenshot FILE]
//
// --screenshot: the picture of the last frame measured.
#include "BenchSetup.h"
#include "VolleySession.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"
#include "popups/AlertPopUpType.h"
#include "popups/PopUpController.h"
#include "shoot/Shooter.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

namespace {

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double StatusMb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    return 0;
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
    bool popup = false;
    int frames = 600;
    std::string screenshot;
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
        } else if (std::strcmp(argv[i], "--popup") == 0) {
            popup = true;
            options.autoplay = false;
        } else if (std::strcmp(argv[i], "--window") == 0) {
            options.window = true;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            frames = std::max(1, std::atoi(argv[++i]));
        }
    }

    VolleySession volley(options);
    GameSession& session = volley.session();
    std::vector<double> draw;
    std::vector<double> drawCpu;
    std::vector<double> whole;
    std::vector<double> wholeCpu;
    bool measuring = false;
    session.engine().hooks().render = [&] {
        RenderSystem::Update();
        const double cpuStart = BenchSetup::ClockMs(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        session.Render();
        if (measuring) {
            draw.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            drawCpu.push_back(BenchSetup::ClockMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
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
    // The volley goes on behind it: an alert does not pause the game.
    if (popup)
        PopUpController::AddAlert(AlertPopUpType::SpeedMode_State_Moving, false);
    // Trails grow to their length first.
    for (int f = 0; f < 60; ++f)
        session.RunFrame();
    measuring = true;
    int flyingMin = volley.Flying();
    int framesWithPopup = 0;
    for (int f = 0; f < frames && volley.VolleyRunning(); ++f) {
        const double cpuStart = BenchSetup::ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        session.RunFrame();
        whole.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        wholeCpu.push_back(BenchSetup::ClockMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart);
        flyingMin = std::min(flyingMin, volley.Flying());
        framesWithPopup += PopUpController::_IsPopUpOpened() ? 1 : 0;
    }

    std::string error;
    if (!screenshot.empty() && !session.Screenshot(screenshot, error))
        std::cerr << "bench_soft_frame: " << error << "\n";

    nlohmann::ordered_json j;
    j["screen"] = std::to_string(options.width) + "x" + std::to_string(options.height);
    j["speed_mode"] = speed;
    j["veil"] = veil;
    j["window"] = options.window;
    j["frames_with_popup"] = framesWithPopup;
    j["draw_ms"] = Stats(draw);
    // The drawing thread's own processor time: with one processor, the draw less what other
    // processes took from it.
    j["draw_thread_cpu_ms"] = Stats(drawCpu);
    j["frame_ms"] = Stats(whole);
    // Every thread of the process (the fill's helpers too) over the whole frame.
    j["frame_process_cpu_ms"] = Stats(wholeCpu);
    j["rss_mb"] = StatusMb("VmRSS");
    j["peak_rss_mb"] = StatusMb("VmHWM");
    j["budget_ms"] = 1000.0 / 60;
    j["flying_min"] = flyingMin;
    std::cout << j.dump() << std::endl;
    return 0;
}
