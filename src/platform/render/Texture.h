#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// An RGBA picture held on the CPU; a canvas uploads it when it first draws it and again after
// each change. Rows run top to bottom, 4 bytes per pixel (R, G, B, A, not premultiplied).
class Texture : public std::enable_shared_from_this<Texture> {
public:
    enum class Filter { Nearest, Linear };

    // Empty pixels give a transparent picture of the given size.
    static std::shared_ptr<Texture> Create(int width, int height, std::vector<std::uint8_t> rgba = {});

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<std::uint8_t>& pixels() const { return _pixels; }
    // Replaces the pixels (same size); ignored with one log line when the size does not match.
    void SetPixels(std::vector<std::uint8_t> rgba);
    Filter filter() const { return _filter; }
    void filter(Filter value);
    // Bumped by every change, so canvases know to upload again.
    std::uint64_t version() const { return _version; }

    Texture(int width, int height, std::vector<std::uint8_t> rgba);

private:
    int _width;
    int _height;
    std::vector<std::uint8_t> _pixels;
    Filter _filter = Filter::Linear;
    std::uint64_t _version = 1;
};
