/*
 * Checks how font names are resolved to files and how text is measured. Results depend on the
 * fonts of the machine, so tests that need particular ones skip when they are missing, while the
 * fallback test accepts a system with no font at all.
 */
#include "platform/render/Font.h"
#include "platform/render/FontLocator.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The machine may lack the Nanum fonts; the fallbacks are tested anyway.
bool Installed(const char* name)
{
    // Locate may answer with a substitute, so a result alone proves nothing; only an exact one
    // means the font is there.
    const auto location = FontLocator::Locate(name, false);
    return location && location->exact;
}

} // namespace

TEST(Fonts, RolesFindTheirFamiliesAndKoreanCoversHangul)
{
    if (!Installed(Font::kKoreanFamily) || !Installed(Font::kEnglishFamily) || !Installed(Font::kDisplayName))
        GTEST_SKIP() << "Nanum fonts are not installed";
    const Font korean = Font::Korean();
    EXPECT_TRUE(korean.exact());
    EXPECT_TRUE(korean.coversKorean());
    EXPECT_TRUE(FontLocator::SameName(korean.family(), "NanumBarunGothic")) << korean.family();

    const Font english = Font::English();
    EXPECT_TRUE(english.exact());
    EXPECT_TRUE(FontLocator::SameName(english.family(), "NanumSquareRound")) << english.family();

    // The display face is a PostScript name, not a family: the extra-bold file.
    const Font display = Font::Display();
    EXPECT_TRUE(display.exact());
    EXPECT_NE(display.path().find("NanumSquareRoundEB"), std::string::npos) << display.path();
    EXPECT_NE(display.path(), english.path());
}

TEST(Fonts, MissingFamilyFallsBackWithOneLogLine)
{
    // Capturing starts before the first lookup, since that is the one expected to log. The second
    // lookup of the same name must give an equal font without another line.
    LogCapture log(true);
    const Font first = Font::Find("NoSuchFamilyAnywhere");
    const Font again = Font::Find("NoSuchFamilyAnywhere");
    EXPECT_FALSE(first.exact());
    EXPECT_TRUE(first == again);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("NoSuchFamilyAnywhere"), std::string::npos) << log.lines[0];
    if (first.valid())
        EXPECT_GT(first.MeasureWidth("abc", 20), 0);
    else
        EXPECT_EQ(first.MeasureWidth("abc", 20), 0); // a system without any font: no crash, nothing drawn
}

TEST(Fonts, KoreanIsLookedForWhenTheFamilyLacksIt)
{
    const Font font = Font::Find("DejaVu Sans", true);
    const bool anyKorean = Installed(Font::kKoreanFamily);
    // Without a Korean font on the machine there is nothing to fall back to, so the check would
    // say nothing about the lookup.
    if (!anyKorean)
        GTEST_SKIP() << "no Korean font installed";
    EXPECT_TRUE(font.coversKorean()) << font.family();
}

TEST(Fonts, MeasuredWidthGrowsWithTextAndSize)
{
    const Font font = Font::English();
    if (!font.valid())
        GTEST_SKIP() << "no font at all";
    const float narrow = font.MeasureWidth("iii", 40);
    const float wide = font.MeasureWidth("WWW", 40);
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    // Glyph widths may be rounded at each size, so doubling is checked within a tenth of the
    // width.
    EXPECT_NEAR(font.MeasureWidth("WWW", 80), 2 * wide, 0.1f * wide);
    // Small world-unit sizes scale the same way.
    EXPECT_NEAR(font.MeasureWidth("WWW", 0.4f), wide / 100, 0.1f * wide / 100);
    // The width of several lines is that of the widest, not their sum.
    EXPECT_FLOAT_EQ(font.MeasureWidth("WWW\niii", 40), wide);
    EXPECT_EQ(font.MeasureWidth("", 40), 0);
    EXPECT_GT(font.LineHeight(40), 40 * 0.9f);
}

TEST(Fonts, NamesCompareWithoutCaseOrSpaces)
{
    EXPECT_TRUE(FontLocator::SameName("Nanum Square Round", "nanumsquareround"));
    // A name that merely begins with the other must not match, or a family would pass for its
    // extra-bold face.
    EXPECT_FALSE(FontLocator::SameName("NanumSquareRound", "NanumSquareRoundEB"));
    EXPECT_FALSE(FontLocator::SameName("", "a"));
}
