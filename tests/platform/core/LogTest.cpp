/*
 * Checks what Log::OpenFile does with whatever already lies at the log path. Anything but a
 * regular file must be left alone, with the log going to stderr only; a regular file is moved to
 * ".1" and a fresh one started. Each case runs open, write and close in a temporary folder, then
 * compares the files on disk and the captured lines.
 */
#include "platform/core/Log.h"
#include "platform/storage/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace {

std::string Text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    // A file that cannot be opened reads as an empty text.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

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
        // remove_all deletes a link itself and not its target, so the text outside survives from
        // case to case.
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
    EXPECT_EQ(Text(log), "[info] this run\n");
    struct stat info { };
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}
