/*
 * Flushes the canvas before reading the pixels back, so the saved picture holds everything drawn;
 * a failed read writes no file.
 */
#include "platform/render/RenderBackend.h"

#include "platform/render/Canvas.h"
#include "platform/render/PngFile.h"

bool RenderBackend::SavePNG(const std::filesystem::path& path)
{
    canvas().Flush();
    std::vector<std::uint8_t> rgba;
    if (!ReadPixels(rgba))
        return false;
    return PngFile::Write(path, width(), height(), rgba);
}
