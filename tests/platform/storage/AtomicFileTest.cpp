/*
 * Checks that a write either replaces the whole target or leaves it as it was, and that reads take
 * only regular files within a byte limit. The tests work in a TempFolder of their own and judge
 * the outcome through ReadText, Temporaries and stat. The failures are real ones: a file size
 * limit, a missing folder, planted links, pipes and sockets, and a child killed while it writes.
 * Where log lines are counted, LogCapture starts just before the writes it is meant to see. The
 * RegularFile test at the end swaps the file under a load through a hook, which is static and has
 * to be taken out again.
 */
#include "platform/storage/AtomicFile.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/storage/FileSizeLimit.h"
#include "platform/storage/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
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

// Files in `folder` whose name holds ".tmp-" (temporaries of this build).
int Temporaries(const std::filesystem::path& folder)
{
    // Counts by name alone and does not enter subfolders; a temporary that belongs to another
    // target in the folder counts too.
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += entry.path().filename().string().find(".tmp-") != std::string::npos ? 1 : 0;
    return count;
}

} // namespace

TEST(AtomicFile, WriteReplacesWholeFileAndLeavesNoTemporary)
{
    TempFolder folder;
    const auto path = folder.Path() / "g";
    // 10000 bytes first, then 5: a second write that went over the old bytes without cutting the
    // file would leave 9995 of them behind "short".
    ASSERT_TRUE(AtomicFile::Write(path, std::string(10000, 'a')));
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("short")));
    EXPECT_EQ(ReadText(path), "short");
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TemporaryPath(path)));
    EXPECT_EQ(Temporaries(folder.Path()), 0);
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries; what is left is read and write
    // for the owner and nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, FailedWriteKeepsOldFileAndLogsOnce)
{
    TempFolder folder;
    const auto path = folder.Path() / "d1";
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view("old")));
    // Starts after the first write, so the count below holds the failing write alone.
    LogCapture log;
    {
        // The disk is full: the write cannot finish, and its temporary goes again.
        FileSizeLimit full(2);
        // "new" has three bytes and the limit is two, so the write gets under way and fails at the
        // third byte.
        EXPECT_FALSE(AtomicFile::Write(path, std::string_view("new")));
    }
    EXPECT_EQ(ReadText(path), "old");
    // Counted before the second failing write below, which happens while the same capture is still
    // alive.
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(Temporaries(folder.Path()), 0);

    // A target that cannot be replaced: the temporary is removed again.
    const auto blocked = folder.Path() / "blocked";
    std::filesystem::create_directory(blocked);
    std::ofstream(blocked / "inside") << "x";
    EXPECT_FALSE(AtomicFile::Write(blocked, std::string_view("new")));
    EXPECT_EQ(Temporaries(folder.Path()), 0);
    // Still a folder: the write neither took its place nor cleared it away to make room.
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

TEST(AtomicFile, WriteIntoMissingFolderFails)
{
    TempFolder folder;
    LogCapture log;
    // The parent folder is what is missing here, so the failure shows that Write does not create
    // parents itself.
    EXPECT_FALSE(AtomicFile::Write(folder.Path() / "missing" / "d1", std::string_view("x")));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(AtomicFile, TemporaryLinkIsNotFollowed)
{
    TempFolder folder;
    const auto path = folder.Path() / "d2";
    const auto victim = folder.Path() / "victim";
    std::ofstream(victim) << "keep";
    // Opening this name for writing in the plain way would follow the link and put "new" into the
    // victim.
    std::filesystem::create_symlink(victim, AtomicFile::TemporaryPath(path));
    LogCapture log;
    // The planted link is a stale temporary: removed, never written through, and the save works.
    EXPECT_TRUE(AtomicFile::Write(path, std::string_view("new")));
    EXPECT_EQ(ReadText(victim), "keep");
    EXPECT_EQ(ReadText(path), "new");
    // is_symlink looks at the name itself, whereas exists would follow a link and report a
    // dangling one as gone.
    EXPECT_FALSE(std::filesystem::is_symlink(AtomicFile::TemporaryPath(path)));
}

TEST(AtomicFile, NoWriteGoesThroughALinkAndPlantedNamesNeverBlockASave)
{
    TempFolder folder;
    const auto outside = folder.Path() / "outside";
    std::ofstream(outside) << "keep";
    const auto path = folder.Path() / "g";
    // A link at the target is replaced itself; what it points at is untouched.
    std::filesystem::create_symlink(outside, path);
    EXPECT_TRUE(AtomicFile::Write(path, std::string_view("one")));
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadText(outside), "keep");
    // A folder at the old fixed temporary name and stale temporaries of a process that has ended.
    std::filesystem::create_directory(AtomicFile::TemporaryPath(path));
    // The number is far above the largest process id Linux hands out (4194304), so no running
    // process can own this temporary.
    const auto stale = folder.Path() / "g.tmp-999999999-1";
    std::ofstream(stale) << "half";
    const auto otherStale = folder.Path() / "d1.tmp-999999999-1";
    std::ofstream(otherStale) << "half";
    LogCapture log;
    // The first save meets the planted names; the second shows that saving goes on working after
    // the clean-up.
    for (const char* text : { "two", "three" })
        EXPECT_TRUE(AtomicFile::Write(path, std::string_view(text)));
    EXPECT_EQ(ReadText(path), "three");
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(otherStale)); // another target's
    EXPECT_TRUE(log.lines.empty());
    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, APipeASocketOrAFolderAtTheTargetIsNeverReplaced)
{
    TempFolder folder;
    const auto path = folder.Path() / "shot.png";
    const std::pair<const char*, std::function<void()>> planted[] = {
        { "a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); } },
        { "a socket", [&] { ASSERT_EQ(::mknod(path.c_str(), S_IFSOCK | 0600, 0), 0); } },
        { "a folder", [&] { std::filesystem::create_directory(path); } },
    };
    for (const auto& [name, plant] : planted) {
        SCOPED_TRACE(name);
        // Does nothing in the first round; later it clears what the round before planted, as the
        // three share one path.
        std::filesystem::remove_all(path);
        plant();
        struct stat before { };
        // A failed ASSERT inside a plant function leaves only that function. With nothing at the
        // path lstat fails here and ends the test.
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        LogCapture log;
        EXPECT_FALSE(AtomicFile::Write(path, std::string_view("png")));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path.string()), std::string::npos);
        struct stat after { };
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
        // The type alone would not notice a pipe that was removed and made again; the inode number
        // tells the two apart.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(Temporaries(folder.Path()), 0);
    }
}

TEST(AtomicFile, ReadRefusesMissingOversizedAndFolders)
{
    TempFolder folder;
    const auto path = folder.Path() / "f";
    EXPECT_FALSE(AtomicFile::Read(path, 100));
    ASSERT_TRUE(AtomicFile::Write(path, std::string(101, 'x')));
    // 101 bytes against a limit of 100 is refused, not cut short; the next read shows that the
    // limit itself is still allowed.
    EXPECT_FALSE(AtomicFile::Read(path, 100));
    ASSERT_TRUE(AtomicFile::Read(path, 101));
    EXPECT_EQ(AtomicFile::Read(path, 101)->size(), 101u);
    EXPECT_FALSE(AtomicFile::Read(folder.Path(), 100));
    ASSERT_TRUE(AtomicFile::Write(path, std::string_view()));
    // An empty file is a successful read of no bytes, which differs from the empty optional of a
    // refused one, and even a limit of 0 admits it.
    ASSERT_TRUE(AtomicFile::Read(path, 0));
    EXPECT_TRUE(AtomicFile::Read(path, 0)->empty());
}

// A child rewrites the file in a loop with contents that tell their own length and generation;
// killed at an arbitrary moment, the file must still be one whole version.
TEST(AtomicFile, KillDuringWritesLeavesOldOrNewNeverTorn)
{
    TempFolder folder;
    const auto path = folder.Path() / "g";
    // Generation 3 gives 1000 + 3 * 50000 = 151000 bytes that begin "3:151000:" and go on with
    // 'd'. Sizes run from 1000 to 301000, so neighbouring versions differ in length and in fill.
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

    // The wait after the child's signal grows by 1700 microseconds a round, from 1000 in round 0
    // to 12900 in round 7, so the kills fall at different points of the write loop.
    for (int round = 0; round < 8; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetEcho(false);
            ::close(ready[0]);
            // The loop has no way out: the child is a copy of the test process and must not run on
            // into the other tests. SIGKILL ends it.
            for (int generation = 1;; ++generation) {
                AtomicFile::Write(path, version(generation));
                // One byte once three versions are written, so the parent's wait starts with the
                // child well into its loop and not while it is still starting.
                if (generation == 3) {
                    const char byte = 1;
                    [[maybe_unused]] const auto sent = ::write(ready[1], &byte, 1);
                }
            }
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the byte comes. The parent has closed its own writing end, so a child that
        // dies early gives end of file, a result of 0, and not a hang.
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

TEST(RegularFile, OnlyARegularFileIsReadAndNothingWaitsOrFollows)
{
    TempFolder folder;
    const auto real = folder.Path() / "real";
    std::ofstream(real) << "bytes";
    using Kind = RegularFile::Found::Kind;
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> plant;
        Kind expected;
    };
    const Case cases[] = {
        { "nothing", [](const auto&) {}, Kind::Missing },
        { "a regular file", [&](const auto& p) { std::filesystem::copy_file(real, p); }, Kind::Read },
        { "a pipe", [](const auto& p) { ::mkfifo(p.c_str(), 0600); }, Kind::Unreadable },
        { "a link", [&](const auto& p) { std::filesystem::create_symlink(real, p); }, Kind::Unreadable },
        { "a dangling link", [&](const auto& p) { std::filesystem::create_symlink(folder.Path() / "none", p); },
            Kind::Unreadable },
        { "a folder", [](const auto& p) { std::filesystem::create_directory(p); }, Kind::Unreadable },
        { "a device", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, Kind::Unreadable },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name is the file name too, so the cases do not meet and nothing has to be
        // removed between them.
        const auto path = folder.Path() / c.name;
        c.plant(path);
        const RegularFile::Found found = RegularFile::Load(path, 100);
        EXPECT_EQ(found.kind, c.expected);
        // A reason comes with the unreadable kinds; a file that was simply not there has none.
        EXPECT_EQ(found.reason.empty(), c.expected == Kind::Missing || c.expected == Kind::Read);
    }
    // A pipe swapped in between the check and the open is neither waited on nor read.
    const auto swapped = folder.Path() / "swapped";
    std::filesystem::copy_file(real, swapped);
    RegularFile::SetOpenSeam([](const std::filesystem::path& p) {
        std::filesystem::remove(p);
        ::mkfifo(p.c_str(), 0600);
    });
    // A plain open of a pipe for reading waits for a writer. None ever comes here, so such an open
    // would hang the test.
    EXPECT_EQ(RegularFile::Load(swapped, 100).kind, Kind::Unreadable);
    RegularFile::SetOpenSeam([](const std::filesystem::path& p) { std::filesystem::remove(p); });
    // The first hook left a pipe at this name; it has to go before a regular file can be copied
    // there.
    std::filesystem::remove(swapped);
    std::filesystem::copy_file(real, swapped);
    const RegularFile::Found vanished = RegularFile::Load(swapped, 100);
    // Must come before the load of `real` below, or the hook would delete that file as well.
    RegularFile::SetOpenSeam(nullptr);
    EXPECT_EQ(vanished.kind, Kind::Missing);
    // Unlike the missing file in the table, one that vanishes after the check does carry a reason.
    EXPECT_FALSE(vanished.reason.empty());
    EXPECT_EQ(RegularFile::Load(real, 4).kind, Kind::TooLarge);
}
