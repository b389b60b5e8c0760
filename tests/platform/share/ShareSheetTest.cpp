/*
 * Checks how shared content becomes clipboard text and what a share reports when there is no
 * window. Each Open test first points AppFolders and PicturesFolder at the same TempFolder, then
 * shares through ShareSheet::Open, whose callback copies the Outcome into a local. The checks
 * compare that Outcome with the files on disk and with the captured log lines.
 */
#include "platform/share/ShareSheet.h"
#include "platform/share/PicturesFolder.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/TempFolder.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

TEST(ShareSheet, TheClipboardGetsTheNonEmptyPartsOneALine)
{
    const struct {
        ShareSheet::Content content;
        std::string text;
    } cases[] = {
        { { "Subject", "Text", "https://example.com/", {} }, "Subject\nText\nhttps://example.com/" },
        { { "Subject", "Text", "", {} }, "Subject\nText" },
        { { "", "Text", "", {} }, "Text" },
        { {}, "" },
    };
    // Separators stand only between parts that are present: an empty link leaves no newline after
    // "Text", and empty content gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(ShareSheet::ClipboardText(c.content), c.text);
}

// Without a window a picture is still kept; nothing goes on the clipboard, and each share is
// answered once.
TEST(ShareSheet, WithoutAWindowThePictureIsKeptAndTheClipboardLeftAlone)
{
    TempFolder folder;
    AppFolders::Initialize(folder.Path());
    PicturesFolder::Initialize(folder.Path());
    // The stream creates no folders, so this relies on AppFolders::Initialize having made "cache"
    // already.
    const std::filesystem::path picture = folder.Path() / "cache/shot.png";
    std::ofstream(picture, std::ios::binary) << "\x89PNG picture bytes";
    LogCapture log;

    int answers = 0;
    ShareSheet::Outcome text;
    ShareSheet::Open({ "S", "T", "", {} }, [&](const ShareSheet::Outcome& outcome) {
        ++answers;
        text = outcome;
    });
    EXPECT_EQ(answers, 1);
    // Text has no file to fall back on, so without a clipboard the share fails, and no text file
    // may appear in the cache either.
    EXPECT_EQ(text.result, ShareSheet::kFailed);
    EXPECT_FALSE(text.copied);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "cache/shared text.txt"));

    ShareSheet::Outcome image;
    ShareSheet::Open({ "", "", "", { picture } }, [&](const ShareSheet::Outcome& outcome) {
        ++answers;
        image = outcome;
    });
    // The counter runs on from the first share, so 2 means one answer for each.
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(image.result, ShareSheet::kSaved);
    EXPECT_FALSE(image.copied);
    EXPECT_EQ(image.picture.parent_path(), folder.Path() / "pictures");
    EXPECT_EQ(image.target, image.picture.string());
    EXPECT_EQ(FileBytes(image.picture), FileBytes(picture));
    // One line for each of the two shares, matched as a whole line.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "ShareSheet / no window: the clipboard is left alone"), 2);
    // Empty content and a null callback must both be tolerated.
    ShareSheet::Open({}, nullptr);
}

// A picture that cannot be kept and cannot be copied is a failure with a reason in the log.
TEST(ShareSheet, APictureThatCannotBeKeptFails)
{
    TempFolder folder;
    AppFolders::Initialize(folder.Path());
    // A plain file takes the name before PicturesFolder is initialized, so no folder can be made
    // there.
    std::ofstream(folder.Path() / "pictures") << "a file where the folder should be";
    PicturesFolder::Initialize(folder.Path());
    const std::filesystem::path picture = folder.Path() / "cache/shot.png";
    std::ofstream(picture, std::ios::binary) << "\x89PNG picture bytes";
    LogCapture log(true);
    ShareSheet::Outcome image;
    ShareSheet::Open({ "", "", "", { picture } }, [&](const ShareSheet::Outcome& outcome) { image = outcome; });
    EXPECT_EQ(image.result, ShareSheet::kFailed);
    EXPECT_TRUE(image.picture.empty());
    EXPECT_EQ(image.target, "");
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().find("the picture was not kept in the pictures folder: no folder at"), std::string::npos)
        << log.lines.back();
}
