// The least a headless start of an SDL game with text must do: SDL video on the offscreen
// driver, a software renderer on a picture of the game's size, SDL2_ttf, the fonts opened, one
// frame drawn. Prints "ready" when the frame is drawn.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    int width = 1080;
    int height = 1920;
    std::vector<const char*> fonts;
    for (int i = 1; i < argc; ++i) {
        if (SDL_strcmp(argv[i], "--screen") == 0 && i + 1 < argc)
            SDL_sscanf(argv[++i], "%dx%d", &width, &height);
        else
            fonts.push_back(argv[i]);
    }
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer || TTF_Init() != 0) {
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
    SDL_RenderPresent(renderer);
    std::printf("ready\n");
    std::fflush(stdout);
    for (TTF_Font* font : opened)
        TTF_CloseFont(font);
    TTF_Quit();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
    return 0;
}
