#include "platform/core/Log.h"
#include "platform/storage/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>

namespace {

std::string Text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    // A file that cannot be opened reads as an empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A line of the file: its UTC time to the millisecond, then the line as stderr shows it.
const std::regex kStamped("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\[info\\] this run\n");

} // namespace

TEST(LogFile, RotationMovesOnlyARegularFileAndNeverWritesThroughALink)
{
    TempFolder folder;
    const auto outside = folder.Path() / "outside";
    const auto log = folder.Path() / "state" / "game.log";
    std::filesystem::create_directories(log.parent_path());
    const std::pair<const char*, std::function<void()>> plants[] = {
        { "a link", [&] { std::filesystem::create_symlink(outside, log); } },
        { "a dangling link", [&] { std::filesystem::create_symlink(folder.Path() / "none", log); } },
        { "a pipe", [&] { ::mkfifo(log.c_str(), 0600); } },
        { "a folder", [&] { std::filesystem::create_directory(log); } },
    };
    for (const auto& [name, plant] : plants) {
        SCOPED_TRACE(name);
        std::ofstream(outside) << "keep";
        std::filesystem::remove_all(log);
        plant();
        LogCapture capture;
        Log::OpenFile(log);
        Log::Info("a line");
        Log::CloseFile();
        EXPECT_EQ(Text(outside), "keep");
        EXPECT_FALSE(std::filesystem::exists(folder.Path() / "none"));
        ASSERT_EQ(capture.lines.size(), 2u); // the refusal and the line itself, on stderr only
        EXPECT_NE(capture.lines[0].find("stderr only"), std::string::npos) << capture.lines[0];
    }
    // A regular file is kept as .1 and a new private one started.
    std::filesystem::remove_all(log);
    std::ofstream(log) << "last run\n";
    LogCapture capture;
    Log::OpenFile(log);
    Log::Info("this run");
    Log::CloseFile();
    EXPECT_EQ(Text(log.string() + ".1"), "last run\n");
    EXPECT_TRUE(std::regex_match(Text(log), kStamped)) << Text(log);
    EXPECT_EQ(Text(log).substr(25), "[info] this run\n");
    struct stat info { };
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A run that logs without end keeps two files of at most 4 MiB each, the newest lines in the
// current one.
TEST(LogFile, AFileThatReachesItsCapStartsOverKeepingTheFullOne)
{
    TempFolder folder;
    const auto log = folder.Path() / "game.log";
    constexpr std::size_t kCap = 4 * 1024 * 1024;
    const std::string filler(200, 'x');
    LogCapture capture;
    Log::OpenFile(log);
    for (int i = 0; i < 50000; ++i)
        Log::Warning("line " + std::to_string(i) + " " + filler);
    Log::CloseFile();
    const std::string current = Text(log);
    const std::string full = Text(log.string() + ".1");
    EXPECT_LE(current.size(), kCap);
    EXPECT_GE(full.size(), kCap);
    EXPECT_LT(full.size(), kCap + 300);
    EXPECT_NE(current.find("line 49999 "), std::string::npos);
    EXPECT_EQ(current.find("line 0 "), std::string::npos);
}
