// The headless game's start-up to its first rendered frame: the runner's session brought up on
// a data folder, one frame run and drawn by the software renderer. Prints "ready" then, and ends
// without tearing down (what the clock stops at is the first picture).
#include "GameSession.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderSystem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    AppOptions options;
    options.headless = true;
    options.screenWidth = 1080;
    options.screenHeight = 1920;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--data-dir") == 0)
            options.dataDir = std::string(argv[++i]);
    GameSession session(options);
    session.engine().hooks().render = [&session] {
        RenderSystem::Update();
        session.Render();
    };
    session.RunFrame();
    std::printf("ready\n");
    std::fflush(stdout);
    _exit(0);
}
