#pragma once

#include "platform/render/RenderBackend.h"

#include <memory>

struct SDL_Surface;
struct SDL_Renderer;

// SDL's software renderer drawing into a picture in memory: no display needed (headless runner,
// screenshots, tests).
class OffscreenBackend final : public RenderBackend {
public:
    // A size below 1 pixel is raised to 1 (with one log line).
    OffscreenBackend(int width, int height);
    ~OffscreenBackend() override;
    OffscreenBackend(const OffscreenBackend&) = delete;
    OffscreenBackend& operator=(const OffscreenBackend&) = delete;

    // False when SDL could not make the picture; drawing then goes nowhere.
    bool valid() const { return _renderer != nullptr; }
    Canvas& canvas() override { return *_canvas; }
    int width() const override { return _width; }
    int height() const override { return _height; }
    void Present() override;
    bool ReadPixels(std::vector<std::uint8_t>& rgba) override;

private:
    int _width;
    int _height;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Canvas> _canvas;
};
