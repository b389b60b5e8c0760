#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The game's icon, drawn by the game's own canvas: bricks of the first turns above a launcher
// firing a ball. The window takes it at run time; the build writes the desktop's sizes.
class AppIcon {
public:
    // RGBA rows, top first, of a size x size picture; empty when it cannot be drawn.
    static std::vector<std::uint8_t> Pixels(int size);
    static bool SavePNG(int size, const std::filesystem::path& file);
};
