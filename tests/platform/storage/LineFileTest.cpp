/*
 * Checks that a line file keeps to its byte limit by losing whole old lines, and that an append
 * refuses a pipe, a link or a folder. Both tests append inside a fresh TempFolder and read back
 * through a plain stream, independent of the code under test.
 */
#include "platform/storage/LineFile.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Past the limit the oldest lines go, whole, until half the limit is left; the newest stay.
TEST(LineFile, PastItsLimitTheOldestLinesGo)
{
    TempFolder folder;
    const auto path = folder.Path() / "events.jsonl";
    std::string error;
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(LineFile::Append(path, "event " + std::to_string(1000 + i), 200, error)) << error;
    const std::string text = ReadText(path);
    // A line is 11 bytes with its break, so at most 18 lines, 198 bytes, fit into 200.
    EXPECT_LE(text.size(), 200u);
    EXPECT_GE(text.size(), 50u);
    EXPECT_EQ(text.substr(text.size() - 11), "event 1099\n");
    EXPECT_EQ(text.front(), 'e');
    // The numbers 1000 to 1099 keep the lines equally long; a remainder would mean a line cut in
    // two.
    EXPECT_EQ((text.size()) % 11, 0u) << text;
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A pipe without a reader, a link or a folder at the file's place fails at once and stays.
TEST(LineFile, NothingButARegularFileIsWritten)
{
    TempFolder folder;
    const auto path = folder.Path() / "events.jsonl";
    const auto outside = folder.Path() / "outside";
    std::ofstream(outside) << "keep";
    const std::pair<const char*, std::function<void()>> planted[] = {
        { "a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "a link", [&] { std::filesystem::create_symlink(outside, path); } },
        { "a folder", [&] { std::filesystem::create_directory(path); } },
    };
    for (const auto& [name, plant] : planted) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(path);
        plant();
        // symlink_status judges the link itself; status would report the file behind it.
        const auto kind = std::filesystem::symlink_status(path).type();
        std::string error;
        EXPECT_FALSE(LineFile::Append(path, "event", 1000, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), kind);
        EXPECT_EQ(ReadText(outside), "keep");
    }
}
