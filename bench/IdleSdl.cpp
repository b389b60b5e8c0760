// The reference of the idle figures: a bare SDL window of the game's size, with the game's kind
// of renderer, that draws one frame and then only waits for events (drawing again when the
// system asks). `bench_idle_sdl --screen WxH`; prints "ready" once the frame is shown.
#include <SDL.h>

#include <cstdio>

namespace {

void Show(SDL_Renderer* renderer)
{
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
}

} // namespace

int main(int argc, char** argv)
{
    int width = 540;
    int height = 960;
    for (int i = 1; i < argc; ++i)
        if (SDL_strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            SDL_sscanf(argv[++i], "%dx%d", &width, &height);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("bench_idle_sdl", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
        height, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer
        = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return 1;
    }
    Show(renderer);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 500))
            continue;
        if (event.type == SDL_QUIT)
            break;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
            Show(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
