// A frame of the heaviest moment of a late game (356 balls with trails, 42 bricks, bricks
// breaking into their pieces, the labels) at the default window size 540x960: its own CPU work
// without rasterising (cameras, renderers, trails, text and batching up to the hand-over to SDL),
// and the whole frame drawn by SDL's software renderer into an offscreen picture. The two kinds
// alternate frame by frame through the same volley.
#include "BenchSetup.h"
#include "RasterSwitch.h"
#include "VolleySession.h"

#include "field/BrickGenerator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Canvas.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/sdl/OffscreenBackend.h"
#include "platform/ui/UIRenderer.h"
#include "platform/ui/UIRoot.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

void Draw(Canvas& canvas)
{
    canvas.BeginFrame();
    RenderSystem::Render(canvas);
    if (UIRoot* ui = UIRoot::Instance())
        UIRenderer::Draw(ui->BuildDrawList(), canvas);
    canvas.EndFrame();
}

// A software canvas without a target of its own: with rasterising switched off, everything it is
// given ends at SDL's entry points.
struct BuildOnlyCanvas {
    SDL_Surface* surface;
    SDL_Renderer* renderer;
    std::unique_ptr<Canvas> canvas;

    BuildOnlyCanvas(int width, int height)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888))
        , renderer(SDL_CreateSoftwareRenderer(surface))
        , canvas(std::make_unique<Canvas>(renderer, nullptr))
    {
    }
    ~BuildOnlyCanvas()
    {
        canvas.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

nlohmann::ordered_json Stats(const std::vector<double>& v)
{
    return { { "median", BenchSetup::Median(v) }, { "p99", BenchSetup::Percentile(v, 0.99) },
        { "max", v.empty() ? 0.0 : BenchSetup::Percentile(v, 1.0) }, { "samples", v.size() } };
}

} // namespace

int main(int argc, char** argv)
{
    int maxFrames = 100000;
    int rounds = 2;
    // `--screenshot FILE`: the picture of the first fully drawn frame with break pieces in flight.
    std::string screenshot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            maxFrames = 1500;
            rounds = 1;
        } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        }
    }

    VolleySession::Options options;
    std::vector<double> cpu, soft, cpuPeak, softPeak;
    int maxFlying = 0;
    long framesWithPieces = 0;
    long frames = 0;
    for (int round = 0; round < rounds; ++round) {
        VolleySession volley(options);
        OffscreenBackend picture(options.width, options.height);
        BuildOnlyCanvas build(options.width, options.height);
        bool drawFully = false;
        volley.session().engine().hooks().render = [&] {
            RenderSystem::Update();
            if (drawFully) {
                Draw(picture.canvas());
                picture.Present();
            } else {
                RasterSwitch::Enabled(false);
                Draw(*build.canvas);
                RasterSwitch::Enabled(true);
            }
        };
        if (!volley.Launch(1.0f / 60, 3000)) {
            std::cerr << "bench_frame: the saved volley never started\n";
            return 1;
        }
        struct Sample {
            double ms;
            int flying;
            bool full;
        };
        std::vector<Sample> samples;
        for (int f = 0; f < maxFrames && volley.VolleyRunning(); ++f) {
            drawFully = f % 2 == 1;
            const double cpuStart = BenchSetup::ClockMs(CLOCK_THREAD_CPUTIME_ID);
            const auto wallStart = std::chrono::steady_clock::now();
            volley.session().RunFrame();
            const double wall
                = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
            const double ms = drawFully ? wall : BenchSetup::ClockMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
            const int flying = volley.Flying();
            samples.push_back({ ms, flying, drawFully });
            maxFlying = std::max(maxFlying, flying);
            if (BrickGenerator::_instance && !BrickGenerator::_instance->_breakEffect_List.empty()) {
                ++framesWithPieces;
                if (drawFully && !screenshot.empty() && f > 60) {
                    picture.SavePNG(screenshot);
                    screenshot.clear();
                }
            }
            ++frames;
        }
        for (const Sample& s : samples) {
            (s.full ? soft : cpu).push_back(s.ms);
            if (s.flying * 10 >= maxFlying * 9)
                (s.full ? softPeak : cpuPeak).push_back(s.ms);
        }
    }

    nlohmann::ordered_json j;
    j["frame_cpu"] = BenchSetup::Percentile(cpuPeak, 0.99) / kBudgetMs;
    j["frame_soft"] = BenchSetup::Percentile(softPeak, 0.99) / kBudgetMs;
    j["frame_cpu_whole_volley"] = BenchSetup::Percentile(cpu, 0.99) / kBudgetMs;
    j["frame_soft_whole_volley"] = BenchSetup::Percentile(soft, 0.99) / kBudgetMs;
    j["cpu_ms_peak"] = Stats(cpuPeak);
    j["soft_ms_peak"] = Stats(softPeak);
    j["cpu_ms"] = Stats(cpu);
    j["soft_ms"] = Stats(soft);
    j["flying_max"] = maxFlying;
    j["frames"] = frames;
    j["frames_with_break_pieces"] = framesWithPieces;
    j["screen"] = std::to_string(options.width) + "x" + std::to_string(options.height);
    std::cout << j.dump() << std::endl;
    return 0;
}
