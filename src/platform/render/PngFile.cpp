/*
 * Turns 8-bit pixel rows into PNG files and PNG files or bytes back into RGBA rows, through
 * libpng. Writing checks the size, streams into a temporary file and commits it only once every
 * byte is out, so a failed write never reaches the commit. Both ways of reading check the 8-byte
 * signature themselves, choose a source for libpng and then share one decoder. The libpng calls
 * that can fail are made in small helpers that each set their own jump target and report failure
 * as false; their callers own the buffers and destroy the libpng structs on success and failure
 * alike.
 */
#include "platform/render/PngFile.h"

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// libpng reports errors by longjmp; the helpers below own no C++ objects, so nothing is skipped.
void OnPngError(png_structp png, png_const_charp message)
{
    // The joined string is a temporary that is destroyed at the end of this statement, before the
    // jump, so it does not leak. libpng requires an error handler not to return.
    Log::Warning(std::string("PngFile / ") + message);
    png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) { }

bool WriteImage(png_structp png, png_infop info, std::FILE* file, int width, int height, int colorType, png_bytepp rows)
{
    // Returns 0 when first called and non-zero when OnPngError jumps back here. Each helper sets
    // it again, because a jump must land in a function that is still running.
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Level 3 on zlib's scale of 0 to 9 favours speed over file size; the pixels are the same at
    // any level.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// Reads the header and sets the transformations to 8-bit RGBA.
// The source (a file or memory) is set on `png` before; its first 8 bytes are already read.
bool ReadHeader(png_structp png, png_infop info, png_uint_32* width, png_uint_32* height, std::size_t* rowBytes)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    // Tells libpng that the signature has been consumed; otherwise it would look for it again in
    // the bytes that follow and fail.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    // Expands palettes to RGB, grey of fewer than 8 bits to 8, and a transparency chunk to an
    // alpha channel. With the next three calls each colour type ends as four bytes a pixel; the
    // 0xFF filler goes only to pictures that still have no alpha.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformations: it makes the row size below describe the converted rows. An
    // 8-bit grey picture 100 pixels wide has 100 bytes a row in the file but 400 here.
    png_read_update_info(png, info);
    *rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadImage(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

struct MemorySource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    // `at` starts at 8 and never passes the end, so the subtraction cannot wrap. With 100 bytes
    // and `at` 90, a request for 20 exceeds the 10 left and fails; png_error does not return, so
    // the copy is not reached.
    if (count > source->bytes.size() - source->at)
        png_error(png, "the picture ends early");
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
}

// Decodes from the source set on `png` (signature already read) into 8-bit RGBA, at most
// `largest` pixels on a side; `what` names the source in the log.
bool DecodeImage(png_structp png, png_infop info, png_uint_32 largest, const std::string& what, int& width, int& height,
    std::vector<std::uint8_t>& rgba)
{
    png_uint_32 w = 0;
    png_uint_32 h = 0;
    std::size_t rowBytes = 0;
    bool ok = ReadHeader(png, info, &w, &h, &rowBytes);
    // Checked before anything is allocated: at 16384 pixels a side the buffer is already 1 GiB.
    // The row size must match too, since libpng writes that many bytes through each row pointer
    // set up below.
    if (ok && (w == 0 || h == 0 || w > largest || h > largest || rowBytes != static_cast<std::size_t>(w) * 4)) {
        Log::Warning("PngFile.Read / unsupported picture size in " + what);
        ok = false;
    }
    if (ok) {
        rgba.resize(static_cast<std::size_t>(w) * h * 4);
        // Lives here rather than in ReadImage, so that a jump out of libpng does not skip its
        // destructor.
        std::vector<png_bytep> rows(h);
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        ok = ReadImage(png, rows.data());
    }
    if (!ok) {
        rgba.clear();
        return false;
    }
    // Set only on success; after a failure the callers' zeros stay and `rgba` is empty.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
} // namespace

bool PngFile::Write(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba)
{
    return WritePixels(path, width, height, rgba, 4);
}

bool PngFile::WriteRgb(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    return WritePixels(path, width, height, rgb, 3);
}

bool PngFile::WritePixels(
    const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& pixels, int channels)
{
    // The rows handed to libpng point straight into `pixels`, so the size must match exactly: 10 x
    // 5 needs 200 bytes as RGBA and 150 as RGB.
    if (width <= 0 || height <= 0
        || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * channels) {
        Log::Error("PngFile.Write / bad picture size for " + path.string());
        return false;
    }
    std::optional<AtomicFile::Temporary> temporary = AtomicFile::CreateTemporary(path);
    if (!temporary)
        return false;
    // From here the stream owns the descriptor, and closing the stream closes it.
    FilePtr file(::fdopen(temporary->fd, "wb"));
    if (!file) {
        Log::Error("PngFile.Write / cannot write " + path.string());
        AtomicFile::Discard(*temporary);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * channels);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info
        && WriteImage(png, info, file.get(), width, height,
            channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, rows.data());
    // Either struct may be missing when its creation failed, so null is passed in its place.
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    // Pushes the buffered bytes out while an error, such as a full disk, can still be seen;
    // FileCloser drops the result of fclose.
    ok = ok && std::fflush(file.get()) == 0;
    // The stream's descriptor goes back to the temporary, which syncs, closes and renames it.
    temporary->fd = ::dup(::fileno(file.get()));
    // Closes the original descriptor, so the duplicate has to be taken first. A failed dup gives
    // -1 and counts as a failed write.
    file.reset();
    if (!ok || temporary->fd < 0) {
        Log::Error("PngFile.Write / cannot write " + path.string());
        AtomicFile::Discard(*temporary);
        return false;
    }
    return AtomicFile::Commit(*temporary, path);
}

bool PngFile::Read(const std::filesystem::path& path, int& width, int& height, std::vector<std::uint8_t>& rgba)
{
    width = 0;
    height = 0;
    rgba.clear();
    FilePtr file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Log::Warning("PngFile.Read / cannot open " + path.string());
        return false;
    }
    png_byte signature[8];
    // A file shorter than 8 bytes fails here as well. The read leaves the stream just past the
    // signature, where ReadHeader expects it.
    if (std::fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        Log::Warning("PngFile.Read / not a PNG file: " + path.string());
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info;
    if (ok) {
        png_init_io(png, file.get());
        ok = DecodeImage(png, info, kLargestSide, path.string(), width, height, rgba);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    return ok;
}

bool PngFile::Decode(
    std::span<const std::uint8_t> bytes, int largestSide, int& width, int& height, std::vector<std::uint8_t>& rgba)
{
    width = 0;
    height = 0;
    rgba.clear();
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        Log::Warning("PngFile.Decode / not a PNG picture");
        return false;
    }
    // Starts after the signature checked above. libpng keeps a pointer to this object, so it must
    // live until decoding ends.
    MemorySource source { bytes, 8 };
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A limit of zero or less is refused before the cast below could turn a negative one into a
    // huge unsigned number.
    bool ok = png && info && largestSide > 0;
    if (ok) {
        png_set_read_fn(png, &source, ReadFromMemory);
        // The caller can lower the limit but not raise it: 20000 becomes 16384.
        ok = DecodeImage(png, info, static_cast<png_uint_32>(std::min(largestSide, kLargestSide)),
            "a picture in memory", width, height, rgba);
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    return ok;
}
