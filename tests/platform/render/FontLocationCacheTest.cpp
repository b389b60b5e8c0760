#include "platform/render/FontLocationCache.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
class FontLocationCacheTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's directory. The
    // font file has to exist before a Store, as entries are checked against the file they name.
    FontLocationCacheTest()
        : dir(std::filesystem::temp_directory_path() / ("font-cache-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir);
        WriteFile(font, "glyphs");
    }
    ~FontLocationCacheTest() override { std::filesystem::remove_all(dir); }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }

    FontLocator::Location Found(bool exact = true) const { return { font.string(), "Face", "Regular", exact, true }; }

    // Has to stay above the two paths below, which are built from it in declaration order.
    std::filesystem::path dir;
    std::filesystem::path file = dir / "fonts";
    std::filesystem::path font = dir / "Face.ttf";
    LogCapture log { true };
};
} // namespace

TEST_F(FontLocationCacheTest, AnExactFindIsRememberedByTheNextRun)
{
    FontLocationCache(file).Store("Face#ko", Found());
    const auto remembered = FontLocationCache(file).Find("Face#ko");
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->path, font.string());
    EXPECT_EQ(remembered->family, "Face");
    EXPECT_EQ(remembered->style, "Regular");
    EXPECT_TRUE(remembered->exact);
    EXPECT_TRUE(remembered->coversKorean);
    // The key is matched whole: the entry with "#ko" does not answer for the plain name.
    EXPECT_FALSE(FontLocationCache(file).Find("Face"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(FontLocationCacheTest, FallbacksAreNotKeptAndAChangedOrRemovedFileIsAskedAgain)
{
    FontLocationCache cache(file);
    cache.Store("Other", Found(false));
    EXPECT_FALSE(FontLocationCache(file).Find("Other"));

    cache.Store("Face", Found());
    // The text grows from 6 to 26 bytes, so the change shows in the size even if both writes fall
    // within one tick of the file clock.
    WriteFile(font, "other glyphs, another size");
    EXPECT_FALSE(FontLocationCache(file).Find("Face"));

    // Stored again to take the stamp of the new contents; otherwise the next check would fail
    // because of the change above and not because of the removal.
    cache.Store("Face", Found());
    std::filesystem::remove(font);
    EXPECT_FALSE(FontLocationCache(file).Find("Face"));
}

TEST_F(FontLocationCacheTest, DamagedLinesAreSkippedWithOneLogLine)
{
    FontLocationCache(file).Store("Face", Found());
    std::string kept;
    // Taken from a file the cache wrote itself, so the good line between the damaged ones has the
    // real format.
    std::getline(std::ifstream(file), kept);
    WriteFile(file, "garbage\n" + kept + "\nFace2\t/x\tF\tR\t1\tnot-a-size\t3\n\x01\x02\n");
    EXPECT_TRUE(FontLocationCache(file).Find("Face"));
    EXPECT_FALSE(FontLocationCache(file).Find("Face2"));
    EXPECT_EQ(log.lines.size(), 2u); // one per read of the damaged file
}

TEST_F(FontLocationCacheTest, AnEntryCountsOnlyIfItsFileLoadsAsAFontWithTheGlyphs)
{
    // Any file of the remembered size and time would pass the stamp alone and make all text vanish.
    FontLocationCache(file, FontLocator::LoadsWithGlyphs).Store("Face#ko", Found());
    // The file is unchanged since Store, so its stamp still fits. Only the check passed in, which
    // tries to load it as a font, can turn it down.
    EXPECT_FALSE(FontLocationCache(file, FontLocator::LoadsWithGlyphs).Find("Face#ko"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("dropped"), std::string::npos) << log.lines[0];
    // Dropped from the file too: the next run asks fontconfig without a word.
    EXPECT_FALSE(FontLocationCache(file, FontLocator::LoadsWithGlyphs).Find("Face#ko"));
    EXPECT_EQ(log.lines.size(), 1u);

    const auto real = FontLocator::Locate("NanumBarunGothic", true);
    ASSERT_TRUE(real && real->exact && real->coversKorean);
    FontLocationCache(file, FontLocator::LoadsWithGlyphs).Store("NanumBarunGothic#ko", *real);
    EXPECT_TRUE(FontLocationCache(file, FontLocator::LoadsWithGlyphs).Find("NanumBarunGothic#ko"));
    // A real font without Hangul does not count for a Korean entry.
    const auto latin = FontLocator::Locate("NanumSquareRound", false);
    ASSERT_TRUE(latin && latin->exact);
    if (!latin->coversKorean) {
        // Only the claim is altered: the same file passes below with its true flag.
        FontLocator::Location claimed = *latin;
        claimed.coversKorean = true;
        EXPECT_FALSE(FontLocator::LoadsWithGlyphs(claimed));
    }
    EXPECT_TRUE(FontLocator::LoadsWithGlyphs(*latin));
    EXPECT_EQ(log.lines.size(), 1u);
}
