/*
 * Checks how downloaded pictures are named, decoded, stored and cleared away. Real PNG files are
 * made in a temporary folder and then damaged, padded or oversized to reach each limit. The folder
 * tests place links and subfolders around the pictures, to show that emptying stays inside the one
 * folder.
 */
#include "popups/MoreGamesPictures.h"
#include "platform/core/Log.h"
#include "platform/render/PngFile.h"
#include "platform/render/Texture.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Returns the bytes of a real PNG. The same file is overwritten by each call, which is fine
// because callers keep the bytes and not the path.
std::vector<std::uint8_t> Png(const fs::path& folder, int width, int height)
{
    const fs::path path = folder / "made.png";
    // Four bytes per pixel, all 200. Widening the width first keeps the product out of int.
    EXPECT_TRUE(PngFile::Write(path, width, height, std::vector<std::uint8_t>(size_t(width) * height * 4, 200)));
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class MoreGamesPicturesTest : public ::testing::Test {
protected:
    MoreGamesPicturesTest() { Log::SetEcho(false); }
    ~MoreGamesPicturesTest() override { Log::SetEcho(true); }

    TempFolder temp;
};

} // namespace

TEST_F(MoreGamesPicturesTest, OnlyShortPlainNamesBecomeFileNames)
{
    // 64 characters are the longest usable name and 65 are refused. The last case passes its
    // length so that the NUL stays inside the name.
    const std::pair<std::string, bool> cases[] = { { "alpha", true }, { "Game_2-b", true },
        { std::string(64, 'x'), true }, { "", false }, { std::string(65, 'x'), false }, { "../../d1", false },
        { "a/b", false }, { "..", false }, { "a b", false }, { "한글", false }, { std::string("a\0b", 3), false } };
    for (const auto& [name, usable] : cases)
        EXPECT_EQ(MoreGamesPictures::IsUsableName(name), usable) << name;
}

TEST_F(MoreGamesPicturesTest, PicturesOutsideTheLimitsOrDamagedAreRefused)
{
    const auto good = Png(temp.Path(), 300, 100);
    const std::shared_ptr<Texture> picture = MoreGamesPictures::Decode(good);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 300);
    EXPECT_EQ(picture->height(), 100);

    // Half of the file still begins like a PNG, so the damage shows only while decoding.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<std::uint8_t> padded = good;
    // The picture at the front is still whole; one byte over the limit is the reason to refuse it.
    padded.resize(MoreGamesPictures::kMaxBytes + 1);
    const std::vector<std::uint8_t> refused[] = {
        {},
        { 'h', 'e', 'l', 'l', 'o' },
        truncated,
        padded,
        Png(temp.Path(), MoreGamesPictures::kMaxSide + 1, 4),
        Png(temp.Path(), 4, MoreGamesPictures::kMaxSide + 1),
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(MoreGamesPictures::Decode(refused[i])) << "case " << i;
    // A side of exactly kMaxSide is accepted, so the limit is inclusive.
    EXPECT_TRUE(MoreGamesPictures::Decode(Png(temp.Path(), MoreGamesPictures::kMaxSide, 4)));

    const fs::path kept = temp.Path() / "keptEnglish";
    ASSERT_TRUE(MoreGamesPictures::Save(kept, *picture));
    ASSERT_TRUE(MoreGamesPictures::Read(kept));
    // The temporary stream closes at the end of this statement, so Read sees the damaged bytes. A
    // stored picture is checked again on reading, not trusted because Save once wrote it.
    std::ofstream(kept, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(truncated.data()), static_cast<std::streamsize>(truncated.size()));
    EXPECT_FALSE(MoreGamesPictures::Read(kept));
}

TEST_F(MoreGamesPicturesTest, EmptyingDeletesOnlyFilesDirectlyInTheFolder)
{
    const fs::path folder = temp.Path() / "MoreGames";
    const fs::path outside = temp.Path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "save") << "kept";
    ASSERT_TRUE(MoreGamesPictures::PrepareFolder(folder, false));
    ASSERT_TRUE(fs::is_directory(folder));
    std::ofstream(folder / "oldEnglish") << "old";
    // Emptying must remove this link and leave the file it points to alone.
    fs::create_symlink(outside / "save", folder / "linkEnglish");
    fs::create_directories(folder / "inner");
    std::ofstream(folder / "inner" / "file") << "inner";

    // With false an existing folder keeps its files; true empties it.
    EXPECT_TRUE(MoreGamesPictures::PrepareFolder(folder, false));
    EXPECT_TRUE(fs::exists(folder / "oldEnglish"));
    EXPECT_TRUE(MoreGamesPictures::PrepareFolder(folder, true));
    EXPECT_FALSE(fs::exists(folder / "oldEnglish"));
    // is_symlink looks at the link itself, whereas exists would follow it to the target.
    EXPECT_FALSE(fs::is_symlink(folder / "linkEnglish"));
    EXPECT_TRUE(fs::exists(folder / "inner" / "file"));
    std::ifstream save(outside / "save");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(save), {}), "kept");
    // A link is not a kept picture, even to a real one.
    fs::create_symlink(outside / "save", folder / "aliasEnglish");
    EXPECT_FALSE(MoreGamesPictures::IsKept(folder / "aliasEnglish"));

    const fs::path linked = temp.Path() / "LinkedFolder";
    fs::create_directory_symlink(outside, linked);
    const fs::path file = temp.Path() / "FileFolder";
    std::ofstream(file) << "x";
    // Neither a link to a folder nor a plain file is accepted, whatever the flag. Following the
    // link would empty a folder elsewhere, which the last check rules out.
    for (const fs::path& unusable : { linked, file }) {
        EXPECT_FALSE(MoreGamesPictures::PrepareFolder(unusable, true)) << unusable;
        EXPECT_FALSE(MoreGamesPictures::PrepareFolder(unusable, false)) << unusable;
    }
    EXPECT_TRUE(fs::exists(outside / "save"));
}
