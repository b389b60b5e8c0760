/*
 * Checks how a finished picture is named and copied into a folder. Stem turns a moment and an
 * offset from UTC into the base name, FileName adds a number from the second picture on, and Store
 * takes the first free number. Store returns the path it used, or nothing together with a reason
 * in error. The tests list the folder afterwards to show that existing entries stay untouched and
 * no temporary file remains.
 */
#include "platform/share/SavedPicture.h"
#include "platform/storage/TempFolder.h"

#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
// The stream is closed when the statement ends, so the content can be read right after the call. A
// file that already exists is emptied first.
void WriteText(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Every name in the folder: no temporary may be left behind.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting allows a comparison with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

TEST(SavedPicture, NamesCarryTheLocalTimeAndANumberAfterTheFirst)
{
    using namespace std::chrono;
    // 03:12:05 in UTC. Nine hours ahead makes it 12:12:05 on the same day, four hours behind
    // 23:12:05 on the day before, so the date has to follow the offset too.
    const sys_seconds moment = sys_days { 2026y / December / 26 } + hours { 3 } + minutes { 12 } + seconds { 5 };
    const struct {
        seconds offset;
        const char* stem;
    } stems[] = {
        { seconds { 0 }, "Tumbleshot 2026-12-26 03-12-05" },
        { hours { 9 }, "Tumbleshot 2026-12-26 12-12-05" },
        { -hours { 4 }, "Tumbleshot 2026-12-25 23-12-05" },
    };
    // The extra 999 ms must be cut off, not rounded up: the names still end in 05.
    for (const auto& c : stems)
        EXPECT_EQ(SavedPicture::Stem(moment + milliseconds { 999 }, c.offset), c.stem);

    const struct {
        int number;
        const char* name;
    } names[] = { { 1, "S.png" }, { 2, "S (2).png" }, { 10, "S (10).png" } };
    for (const auto& c : names)
        EXPECT_EQ(SavedPicture::FileName("S", c.number), c.name);
}

// Whatever holds a name (a file, a link, a folder, a dangling link) is left as it is and the
// next number is taken.
TEST(SavedPicture, StoreNeverReplacesOrFollowsWhatIsThere)
{
    TempFolder root;
    const fs::path source = root.Path() / "shot.png";
    WriteText(source, "picture one");
    // None of these levels exists yet, so Store has to create them all.
    const fs::path pictures = root.Path() / "made/on/first/use";
    std::string error;

    const auto first = SavedPicture::Store(pictures, "S", source, error);
    // Fatal on failure, since the next lines dereference the result.
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(*first, pictures / "S.png");
    EXPECT_EQ(FileBytes(*first), "picture one");
    struct stat info { };
    ASSERT_EQ(::stat(first->c_str(), &info), 0);
    // The mask keeps only the permission bits: the owner may read and write, everyone else may
    // read.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    const fs::path outside = root.Path() / "outside";
    WriteText(outside, "not ours");
    fs::create_symlink(outside, pictures / "S (2).png");
    fs::create_directory(pictures / "S (3).png");
    // The target does not exist, so a test that follows links, such as fs::exists, would call this
    // name free. Store has to see the link itself.
    fs::create_symlink(root.Path() / "nowhere", pictures / "S (4).png");
    WriteText(source, "picture two");
    const auto second = SavedPicture::Store(pictures, "S", source, error);
    ASSERT_TRUE(second) << error;
    // S.png and the numbers 2 to 4 are taken by a file, a link, a folder and a dangling link,
    // which leaves 5.
    EXPECT_EQ(*second, pictures / "S (5).png");
    EXPECT_EQ(FileBytes(*second), "picture two");
    EXPECT_EQ(FileBytes(*first), "picture one");
    EXPECT_EQ(FileBytes(outside), "not ours");
    // Nothing was created through the dangling link.
    EXPECT_FALSE(fs::exists(root.Path() / "nowhere"));
    // A space sorts before a dot, so the numbered names come ahead of "S.png". The full list also
    // shows that no temporary remained.
    EXPECT_EQ(
        Names(pictures), (std::vector<std::string> { "S (2).png", "S (3).png", "S (4).png", "S (5).png", "S.png" }));
}

TEST(SavedPicture, StoreFailsCleanlyWithAReason)
{
    TempFolder root;
    const fs::path source = root.Path() / "shot.png";
    WriteText(source, "picture");
    std::string error;

    // The source must be a regular file reached without a link.
    fs::create_symlink(source, root.Path() / "link.png");
    // The link leads to a readable picture and is refused all the same.
    EXPECT_FALSE(SavedPicture::Store(root.Path() / "a", "S", root.Path() / "link.png", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
    // The source is refused without the target folder being made.
    EXPECT_FALSE(fs::exists(root.Path() / "a"));

    // A file where the folder should be.
    WriteText(root.Path() / "file", "");
    EXPECT_FALSE(SavedPicture::Store(root.Path() / "file", "S", source, error));
    EXPECT_NE(error.find("no folder"), std::string::npos) << error;

    // Every name taken: nothing is replaced and the temporary is gone.
    const fs::path full = root.Path() / "full";
    fs::create_directory(full);
    // Fills every number that Store may try, from 1 up to and including kMaxNumber.
    for (int number = 1; number <= SavedPicture::kMaxNumber; ++number)
        WriteText(full / SavedPicture::FileName("S", number), "old");
    EXPECT_FALSE(SavedPicture::Store(full, "S", source, error));
    EXPECT_NE(error.find("is taken"), std::string::npos) << error;
    // One entry more would be a leftover temporary, one fewer a file that was removed.
    EXPECT_EQ(Names(full).size(), static_cast<std::size_t>(SavedPicture::kMaxNumber));
    EXPECT_EQ(FileBytes(full / "S.png"), "old");
}
