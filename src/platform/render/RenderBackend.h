#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class Canvas;

// Where frames are drawn: a window, or an offscreen picture for the headless runner.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual Canvas& canvas() = 0;
    // Size of the picture in pixels: what cameras fit and screen positions refer to.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Shows the frame (a window) or does nothing (offscreen).
    virtual void Present() = 0;
    // The frame drawn so far as RGBA rows, top row first, opaque. Before `Present` for a window.
    virtual bool ReadPixels(std::vector<std::uint8_t>& rgba) = 0;
    // The frame drawn so far as a PNG file of the picture's size.
    bool SavePNG(const std::filesystem::path& path);
};
