/*
 * Reads PNG files in two independent ways: ReadHeader takes the size from the first 24 bytes
 * without decoding, while Load has libpng decode the whole picture into RGBA bytes that Pixel then
 * looks up. Both return nothing on failure.
 */
#include "app/PngImage.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>

std::optional<PngImage::Size> PngImage::ReadHeader(const std::filesystem::path& file)
{
    static constexpr unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return std::nullopt;
    // Signature, then the first chunk: length 13, type IHDR, width and height big-endian.
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto be32 = [](const unsigned char* p) {
        // Each byte is widened before the shift, as a byte of 0x80 or more shifted by 24 would
        // overflow a signed int. Bytes 0, 0, 4, 56 give 4 * 256 + 56 = 1080.
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
    };
    return Size { be32(head + 16), be32(head + 20) };
}

std::optional<PngImage> PngImage::Load(const std::filesystem::path& file)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return std::nullopt;
    // Set between the two libpng calls: PNG_IMAGE_SIZE depends on the format, and the finishing
    // call converts to it.
    image.format = PNG_FORMAT_RGBA;
    PngImage result;
    result._width = static_cast<int>(image.width);
    result._height = static_cast<int>(image.height);
    result._rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result._rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return result;
}

PngImage::Rgb PngImage::Pixel(int x, int y) const
{
    // Must come before the clamping, whose upper bound would be -1 for an empty picture.
    if (_rgba.empty())
        return { -1, -1, -1 };
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    // Four bytes a pixel, rows without padding: in a picture 1080 wide, (2, 1) starts at byte
    // (1080 + 2) * 4 = 4328.
    const std::uint8_t* p = _rgba.data() + (static_cast<std::size_t>(y) * _width + x) * 4;
    return { p[0], p[1], p[2] };
}
