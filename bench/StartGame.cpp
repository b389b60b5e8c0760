// The game's start in its window until the title is complete on screen: the frame shown last
// before the picture rests for a second (the opening fade over, every text of the title drawn).
// `bench_start_game --data-dir DIR --since NS`: NS is the parent's CLOCK_MONOTONIC, in
// nanoseconds, just before it started this program. Prints "ready MS TEXTS FRAMES FIRST": the
// milliseconds from then to the title complete on screen, the texts that title draws, the frames
// shown until then, and the milliseconds to the first frame shown (the opening fade's first).
#include "BenchSetup.h"
#include "GameSession.h"

#include "platform/ui/UIDrawList.h"
#include "platform/ui/UIRoot.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

int TextsDrawn()
{
    UIRoot* root = UIRoot::Instance();
    if (!root)
        return 0;
    const auto& items = root->BuildDrawList().items();
    return static_cast<int>(std::count_if(
        items.begin(), items.end(), [](const UIDrawList::Item& i) { return i.kind == UIDrawList::Item::Kind::Text; }));
}

} // namespace

int main(int argc, char** argv)
{
    AppOptions options;
    options.screenWidth = 1080;
    options.screenHeight = 1920;
    const auto now = [] { return BenchSetup::ClockMs(CLOCK_MONOTONIC); };
    double since = now();
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0)
            options.dataDir = std::string(argv[++i]);
        else if (std::strcmp(argv[i], "--since") == 0)
            since = std::atof(argv[++i]) / 1e6;
    }
    GameSession session(options);
    constexpr double kRestMs = 1000;
    constexpr double kLongestMs = 15000;
    constexpr double kFrameMs = 1000.0 / 60;
    double last = now();
    double shownAt = last;
    int shown = session.framesShown();
    double firstAt = 0;
    while (now() - shownAt < kRestMs && now() - since < kLongestMs) {
        const double start = now();
        session.RunFrame(static_cast<float>(std::min(start - last, 250.0) / 1000.0));
        last = start;
        if (session.framesShown() != shown) {
            shown = session.framesShown();
            shownAt = now();
            if (firstAt == 0)
                firstAt = shownAt;
        }
        const double spent = now() - start;
        if (spent < kFrameMs)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(kFrameMs - spent));
    }
    std::printf("ready %.3f %d %d %.3f\n", shownAt - since, TextsDrawn(), shown, firstAt - since);
    std::fflush(stdout);
    _exit(0);
}
