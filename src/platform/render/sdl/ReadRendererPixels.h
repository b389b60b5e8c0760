#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;

// What a renderer has drawn, as opaque RGBA rows top to bottom.
bool ReadRendererPixels(SDL_Renderer* renderer, int width, int height, std::vector<std::uint8_t>& rgba);
