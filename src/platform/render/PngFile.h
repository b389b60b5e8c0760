#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// 8-bit RGBA or RGB PNG files (rows top to bottom). Failures are logged and reported, never thrown.
class PngFile {
public:
    // Written to a temporary file beside `path`, then renamed over it.
    static bool Write(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba);
    // Three bytes a pixel, no transparency.
    static bool WriteRgb(
        const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgb);
    // Any PNG colour type comes back as RGBA.
    static bool Read(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& rgba);
    // A PNG file's bytes, refused (one log line) when either side is above `largestSide` pixels.
    static bool Decode(
        std::span<const std::uint8_t> bytes, int largestSide, int& width, int& height, std::vector<std::uint8_t>& rgba);

    static constexpr int kLargestSide = 16384;

private:
    static bool WritePixels(const std::filesystem::path& path, int width, int height,
        const std::vector<std::uint8_t>& pixels, int channels);
};
