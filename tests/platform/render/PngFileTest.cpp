/*
 * Checks PNG files written to and read from a temporary directory: a saved frame comes back with
 * the same size and colours, bad input is refused, and links in the way are replaced rather than
 * followed. The fixture pairs a 64 x 48 offscreen screen with the directory and deletes the
 * directory after each test. The link test needs no screen, so it works in a subfolder of its own
 * and clears that itself.
 */
#include "OffscreenFixture.h"

#include "platform/render/PngFile.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
std::filesystem::path TempDir()
{
    // The process id keeps test processes that run at the same time apart. Tests in one process
    // get the same path, which works because create_directories accepts a directory that already
    // exists.
    auto dir = std::filesystem::temp_directory_path() / ("render-png-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}
} // namespace

class Screenshots : public OffscreenFixture {
protected:
    Screenshots()
        : OffscreenFixture(64, 48)
        , dir(TempDir())
    {
    }
    ~Screenshots() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(Screenshots, SavedPngHasTheScreenSizeAndThePicture)
{
    Canvas& canvas = backend.canvas();
    canvas.BeginFrame();
    canvas.Clear(Color { 0, 0, 1, 1 });
    // Covers the left 32 of 64 columns, so the right half keeps the blue of the clear and a
    // mirrored picture would be noticed.
    canvas.FillRect({}, { 0, 0, 32, 48 }, Color { 1, 0, 0, 1 });
    canvas.EndFrame();
    const auto file = dir / "shot.png";
    ASSERT_TRUE(backend.SavePNG(file));
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(PngFile::Read(file, width, height, rgba));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // Fatal on a mismatch, since the lines below index into the buffer.
    ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
    EXPECT_EQ(rgba[0], 255); // top-left: red, opaque
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
    // Row 10, column 50 lies in the blue half: (10 * 64 + 50) * 4 = 2760 is its red byte.
    const std::size_t right = (10 * 64 + 50) * 4;
    EXPECT_EQ(rgba[right], 0);
    EXPECT_EQ(rgba[right + 2], 255);
    // A finished save leaves no temporary beside the picture.
    EXPECT_FALSE(std::filesystem::exists(dir / "shot.png.tmp"));
}

TEST_F(Screenshots, BadFilesAreRefusedWithoutHarm)
{
    // The outputs start with non-default values so that the checks can tell a failed read that
    // resets them from one that leaves them alone.
    int width = 7;
    int height = 7;
    std::vector<std::uint8_t> rgba { 1, 2, 3 };
    EXPECT_FALSE(PngFile::Read(dir / "missing.png", width, height, rgba));
    EXPECT_TRUE(rgba.empty());

    // The unnamed stream is destroyed at the end of the statement, so the text is on disk before
    // Read opens the file.
    std::ofstream(dir / "junk.png") << "definitely not a picture";
    EXPECT_FALSE(PngFile::Read(dir / "junk.png", width, height, rgba));

    // A real header cut short.
    ASSERT_TRUE(PngFile::Write(dir / "whole.png", 8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200)));
    const auto size = std::filesystem::file_size(dir / "whole.png");
    std::filesystem::copy_file(dir / "whole.png", dir / "cut.png");
    std::filesystem::resize_file(dir / "cut.png", size / 2);
    EXPECT_FALSE(PngFile::Read(dir / "cut.png", width, height, rgba));
    EXPECT_EQ(width, 0);

    EXPECT_FALSE(PngFile::Write(dir / "no-such-folder" / "x.png", 8, 8, std::vector<std::uint8_t>(8 * 8 * 4)));
    // An 8 x 8 RGBA picture needs 256 bytes; 10 must be refused.
    EXPECT_FALSE(PngFile::Write(dir / "wrong.png", 8, 8, std::vector<std::uint8_t>(10)));
}

TEST(PngFileLinks, APlantedLinkIsNeitherWrittenThroughNorBlocksTheNextPicture)
{
    const std::filesystem::path folder = TempDir() / "links";
    std::filesystem::create_directories(folder);
    const auto outside = folder / "outside";
    std::ofstream(outside) << "keep";
    const auto picture = folder / "shared img.png";
    // The link sits on the picture's name plus ".tmp". Opening that name for plain writing would
    // follow the link and overwrite the text in outside.
    std::filesystem::create_symlink(outside, picture.string() + ".tmp");
    // Three bytes per pixel, without alpha: 12 bytes for 2 x 2.
    const std::vector<std::uint8_t> rgb(2 * 2 * 3, 200);
    EXPECT_TRUE(PngFile::WriteRgb(picture, 2, 2, rgb));
    std::filesystem::remove(picture);
    // Now the final name itself is the link. The write has to succeed and leave a regular file
    // there, not send the picture on to outside.
    std::filesystem::create_symlink(outside, picture);
    EXPECT_TRUE(PngFile::WriteRgb(picture, 2, 2, rgb));
    EXPECT_FALSE(std::filesystem::is_symlink(picture));
    std::ifstream in(outside);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
    std::filesystem::remove_all(folder);
}
