// The least a start of an SDL game with text must do to show its first screen: SDL video, a
// window of the game's size drawn in software like the game's, SDL2_ttf, the fonts opened, as
// many text lines drawn as the game's title draws, one frame shown. `bench_start_sdl --screen WxH
// --texts N --since NS FONT...`: prints "ready MS", the milliseconds from NS (the parent's
// CLOCK_MONOTONIC in nanoseconds, just before it started this program) to the frame shown.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int width = 1080;
    int height = 1920;
    int texts = 1;
    double since = 0;
    std::vector<const char*> fonts;
    for (int i = 1; i < argc; ++i) {
        if (SDL_strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            SDL_sscanf(argv[++i], "%dx%d", &width, &height);
        else if (SDL_strcmp(argv[i], "--texts") == 0 && i + 1 < argc)
            texts = std::atoi(argv[++i]);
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
    SDL_SetRenderDrawColor(renderer, 20, 20, 30, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < texts; ++i) {
        const std::string text = "Tumbleshot " + std::to_string(i);
        SDL_Surface* line = TTF_RenderUTF8_Blended(
            opened[static_cast<std::size_t>(i) % opened.size()], text.c_str(), SDL_Color { 255, 255, 255, 255 });
        SDL_Texture* texture = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
        if (texture) {
            const SDL_Rect at { 40, 40 + (i * 90) % (height - 100), line->w, line->h };
            SDL_RenderCopy(renderer, texture, nullptr, &at);
            SDL_DestroyTexture(texture);
        }
        SDL_FreeSurface(line);
    }
    SDL_RenderPresent(renderer);
    SDL_UpdateWindowSurface(window);
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("ready %.3f\n", static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6 - since);
    std::fflush(stdout);
    for (TTF_Font* font : opened)
        TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
