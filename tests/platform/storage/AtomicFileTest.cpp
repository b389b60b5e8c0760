#include "platform/storage/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/storage/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string ReadText(const std::filesystem::path& path)
{
    const auto bytes = AtomicFile::Read(path, 64 * 1024 * 1024);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string("<none>");
}

} // namespace

TEST(AtomicFile, WriteReplacesWholeFileAndLeavesNoTemporary)
{
    TempFolder folder;
    const auto path = folder.Path() / "g";
    ASSERT_TRUE(AtomicFile::Write(path, std::string(10000, 'a')));
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("short")));
    EXPECT_EQ(ReadText(path), "short");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(path)));
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailedWriteKeepsOldFileAndLogsOnce)
{
    TempFolder folder;
    const auto path = folder.Path() / "d1";
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("old")));
    // The temporary name is taken by a folder: the write cannot start.
    std::filesystem::create_directory(AtomicFile::TemporaryPath(path));
    LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(path, std::string_view("new")));
    EXPECT_EQ(ReadText(path), "old");
    EXPECT_EQ(log.lines.size(), 1u);

    // A target that cannot be replaced: the temporary is removed again.
    std::filesystem::remove(AtomicFile::TemporaryPath(path));
    const auto blocked = folder.Path() / "blocked";
    std::filesystem::create_directory(blocked);
    std::ofstream(blocked / "inside") << "x";
    EXPECT_FALSE(AtomicFile::Write(blocked, std::string_view("new")));
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(blocked)));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

TEST(AtomicFile, WriteIntoMissingFolderFails)
{
    TempFolder folder;
    LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(folder.Path() / "missing" / "d1", std::string_view("x")));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(AtomicFile, TemporaryLinkIsNotFollowed)
{
    TempFolder folder;
    const auto path = folder.Path() / "d2";
    const auto victim = folder.Path() / "victim";
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, AtomicFile::TemporaryPath(path));
    LogCapture log;
    EXPECT_FALSE(AtomicFile::Write(path, std::string_view("new")));
    EXPECT_EQ(ReadText(victim), "keep");
}

TEST(AtomicFile, ReadRefusesMissingOversizedAndFolders)
{
    TempFolder folder;
    const auto path = folder.Path() / "f";
    EXPECT_FALSE(AtomicFile::Read(path, 100));
    ASSERT_TRUE(AtomicFile::Write(path, std::string(101, 'x')));
    EXPECT_FALSE(AtomicFile::Read(path, 100));
    ASSERT_TRUE(AtomicFile::Read(path, 101));
    EXPECT_EQ(AtomicFile::Read(path, 101)->size(), 101u);
    EXPECT_FALSE(AtomicFile::Read(folder.Path(), 100));
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view()));
    ASSERT_TRUE(AtomicFile::Read(path, 0));
    EXPECT_TRUE(AtomicFile::Read(path, 0)->empty());
}

// A child rewrites the file in a loop with contents that tell their own length and generation;
// killed at an arbitrary moment, the file must still be one whole version.
TEST(AtomicFile, KillDuringWritesLeavesOldOrNewNeverTorn)
{
    TempFolder folder;
    const auto path = folder.Path() / "g";
    const auto version = [](int generation) {
        const std::size_t size = 1000 + static_cast<std::size_t>(generation % 7) * 50000;
        std::string text = std::to_string(generation) + ":" + std::to_string(size) + ":";
        text.resize(size, static_cast<char>('a' + generation % 26));
        return text;
    };
    const auto isWhole = [&](const std::string& text) {
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            return false;
        return text == version(std::stoi(text.substr(0, colon)));
    };
    ASSERT_TRUE(AtomicFile::Write(path, version(0)));

    for (int round = 0; round < 8; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetEcho(false);
            ::close(ready[0]);
            for (int generation = 1;; ++generation) {
                AtomicFile::Write(path, version(generation));
                if (generation == 3) {
                    const char byte = 1;
                    [[maybe_unused]] const auto sent = ::write(ready[1], &byte, 1);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(1000 + round * 1700));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        SCOPED_TRACE(round);
        const std::string text = ReadText(path);
        EXPECT_TRUE(isWhole(text)) << text.substr(0, 40);
        // A later write replaces whatever temporary the kill left behind.
        ASSERT_TRUE(AtomicFile::Write(path, version(0)));
    }
}
