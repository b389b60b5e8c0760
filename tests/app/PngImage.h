#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// A screenshot read back as 8-bit RGBA, rows from the top of the picture.
class PngImage {
public:
    struct Size {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
    };
    using Rgb = std::array<int, 3>;

    // Width and height straight from the file's IHDR chunk; nothing when the file is no PNG.
    static std::optional<Size> ReadHeader(const std::filesystem::path& file);
    static std::optional<PngImage> Load(const std::filesystem::path& file);

    int width() const { return _width; }
    int height() const { return _height; }
    // `x` from the left, `y` from the top; clamped to the picture.
    Rgb Pixel(int x, int y) const;

private:
    int _width = 0;
    int _height = 0;
    std::vector<std::uint8_t> _rgba;
};
