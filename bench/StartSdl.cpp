// The least a start of an SDL game with text must do to show its first screen: SDL video, a
// window of the game's size drawn in software like the game's, SDL2_ttf, the fonts opened, as
// many text lines drawn as the game's title draws, one frame shown, or with `--fade MS` frames at
// 60 fps fading the texts in from black as the game's first screen does. `bench_start_sdl --screen
// WxH --texts N [--fade MS] --since NS FONT...`: prints "ready MS", the milliseconds from NS (the
// parent's CLOCK_MONOTONIC in nanoseconds, just before it started this program) to the last frame
// shown.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double NowMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    int width = 1080;
    int height = 1920;
    int texts = 1;
    double since = 0;
    double fadeMs = 0;
    std::vector<const char*> fonts;
    for (int i = 1; i < argc; ++i) {
        if (SDL_strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            SDL_sscanf(argv[++i], "%dx%d", &width, &height);
        else if (SDL_strcmp(argv[i], "--texts") == 0 && i + 1 < argc)
            texts = std::atoi(argv[++i]);
        else if (SDL_strcmp(argv[i], "--fade") == 0 && i + 1 < argc)
            fadeMs = std::atof(argv[++i]);
        else if (SDL_strcmp(argv[i], "--since") == 0 && i + 1 < argc)
            since = std::atof(argv[++i]) / 1e6;
        else
            fonts.push_back(argv[i]);
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("start", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer || TTF_Init() != 0 || fonts.empty()) {
        std::fprintf(stderr, "start: %s\n", SDL_GetError());
        return 1;
    }
    std::vector<TTF_Font*> opened;
    for (const char* path : fonts) {
        TTF_Font* font = TTF_OpenFont(path, 64);
        if (!font) {
            std::fprintf(stderr, "font %s: %s\n", path, TTF_GetError());
            return 1;
        }
        opened.push_back(font);
    }
    struct Line {
        SDL_Texture* texture;
        SDL_Rect at;
    };
    std::vector<Line> lines;
    for (int i = 0; i < texts; ++i) {
        const std::string text = "Tumbleshot " + std::to_string(i);
        SDL_Surface* line = TTF_RenderUTF8_Blended(
            opened[static_cast<std::size_t>(i) % opened.size()], text.c_str(), SDL_Color { 255, 255, 255, 255 });
        SDL_Texture* texture = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
        if (texture)
            lines.push_back({ texture, SDL_Rect { 40, 40 + (i * 90) % (height - 100), line->w, line->h } });
        SDL_FreeSurface(line);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const double fadeStart = NowMs();
    for (double frame = fadeStart;; frame += 1000.0 / 60.0) {
        const double shown = fadeMs > 0 ? (NowMs() - fadeStart) / fadeMs : 1;
        SDL_SetRenderDrawColor(renderer, 20, 20, 30, 255);
        SDL_RenderClear(renderer);
        for (const Line& line : lines)
            SDL_RenderCopy(renderer, line.texture, nullptr, &line.at);
        if (shown < 1) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, static_cast<Uint8>(255 * (1 - shown)));
            SDL_RenderFillRect(renderer, nullptr);
        }
        SDL_RenderPresent(renderer);
        SDL_UpdateWindowSurface(window);
        if (shown >= 1)
            break;
        const double wait = frame + 1000.0 / 60.0 - NowMs();
        if (wait > 0)
            SDL_Delay(static_cast<Uint32>(wait));
    }
    std::printf("ready %.3f\n", NowMs() - since);
    std::fflush(stdout);
    for (const Line& line : lines)
        SDL_DestroyTexture(line.texture);
    for (TTF_Font* font : opened)
        TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
