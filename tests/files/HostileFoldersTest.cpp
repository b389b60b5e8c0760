// Hostile folders at every file the game reads or writes: a pipe, a link, a dangling link, a
// folder, a file it may not read (mode 000, so run as an unprivileged user: root reads anything)
// and a file that vanishes between the check and the open. Each row starts the real game, which
// must finish its start-up (a hang ends in the deadline), say so in one log line, change no file
// outside its folders, and leave what it could not read as it was.

#include "scenarios/ScenarioSaves.h"

#include "online/FN.h"
#include "platform/core/ChildProcess.h"
#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Settings.h"
#include "platform/render/FontLocationCache.h"
#include "platform/render/FontLocator.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempFolder.h"
#include "store/PlayerPrefs_Config.h"
#include "store/UserData.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

enum class Hostile { Pipe, Link, DanglingLink, Folder, Unreadable };

const char* Name(Hostile h)
{
    switch (h) {
    case Hostile::Pipe:
        return "a pipe";
    case Hostile::Link:
        return "a link";
    case Hostile::DanglingLink:
        return "a dangling link";
    case Hostile::Folder:
        return "a folder";
    case Hostile::Unreadable:
        return "mode 000";
    }
    return "?";
}

// Each file of a data folder, below DIR.
const char* const kFiles[] = { "data/d1", "data/d2", "data/PromoCondition", "data/g", "data/settings", "config/prefs",
    "cache/fonts", "state/game.log", "data/lock" };

// The one-instance guard: a game that cannot hold it does not start (exit 1), as a second game
// on the folder would go unnoticed.
bool RefusesTheStart(const std::string& file) { return file == "data/lock"; }

std::string Bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below `folder` with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = Bytes(entry.path());
    return files;
}

// The files of an earlier run: every record, settings, preferences, the font cache and a log.
void PrepareDataFolder(const fs::path& root)
{
    LogCapture quiet;
    AppFolders::Initialize(root);
    PreferenceStore& prefs = PreferenceStore::Instance();
    prefs.Open(AppFolders::Config() / "prefs");
    prefs.SetInt(PlayerPrefs_Config::SetStateSpeedMode, 1);
    prefs.SetInt(PlayerPrefs_Config::ReviveCount, 1);
    prefs.Close();
    FN::Initialize();
    UserData::Initialize();
    UserData::_Score_Best(50);
    UserData::_IsTutorialCleared(true);
    UserData::_PlayCount(3);
    UserData::_GameStatus(ScenarioSaves::SavedGame(5, 3, 0, { { 1, 6, 5 }, { 4, 7, 5 } }, { { 2, 5 } }));
    AtomicFile::Write(AppFolders::Data() / "settings", std::string_view("TUMBLESHOT_APP_VERSION=1.2.3\n"));
    const auto font = FontLocator::Locate("NanumBarunGothic", true);
    ASSERT_TRUE(font);
    FontLocationCache(AppFolders::Cache() / "fonts").Store("NanumBarunGothic#ko", *font);
    AtomicFile::Write(AppFolders::State() / "game.log", std::string_view("[info] the run before\n"));
    AtomicFile::Write(AppFolders::Data() / "lock", std::string_view(""));
    for (const char* file : kFiles)
        ASSERT_TRUE(fs::is_regular_file(root / file)) << file;
}

void Plant(Hostile hostile, const fs::path& path, const fs::path& outside)
{
    switch (hostile) {
    case Hostile::Pipe:
        fs::remove(path);
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        return;
    case Hostile::Link:
        fs::rename(path, outside / path.filename());
        fs::create_symlink(outside / path.filename(), path);
        return;
    case Hostile::DanglingLink:
        fs::remove(path);
        fs::create_symlink(outside / "planted-nothing", path);
        return;
    case Hostile::Folder:
        fs::remove(path);
        fs::create_directory(path);
        std::ofstream(path / "inside") << "x";
        return;
    case Hostile::Unreadable:
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        return;
    }
}

// What stands at `path` now, in one word (the planted thing must still be there).
std::string Kind(const fs::path& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return "nothing";
    if (S_ISLNK(info.st_mode))
        return "link to " + fs::read_symlink(path).string();
    if (S_ISFIFO(info.st_mode))
        return "pipe";
    if (S_ISDIR(info.st_mode))
        return "folder";
    return "file of mode " + std::to_string(info.st_mode & 0777);
}

struct Outcome {
    bool finished = false;
    int code = -1;
    std::string errors;
};

// The game (as the unprivileged user when asked), until it ends or the deadline passes; its
// standard error goes to `errors` (by default beside `root`).
Outcome Start(const fs::path& binary, const fs::path& root, bool unprivileged, fs::path errors = {})
{
    std::vector<std::string> args;
    if (unprivileged)
        args = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
    for (const std::string& a :
        { binary.string(), std::string("--headless"), std::string("--autoplay"), std::string("--turns"),
            std::string("7"), std::string("--data-dir"), root.string(), std::string("--network"), std::string("off") })
        args.push_back(a);
    if (errors.empty())
        errors = root.parent_path() / "stderr";
    ChildProcess::Options options;
    options.error = ChildProcess::Stream::File(errors.string());
    ChildProcess game(args, options);
    Outcome run;
    if (!game.started())
        return run;
    const ChildProcess::Exit exit = game.Wait(std::chrono::seconds(20));
    run.errors = Bytes(errors);
    if (exit.timedOut)
        return run;
    run.finished = exit.exited;
    run.code = exit.exited ? exit.code : -1;
    return run;
}

int LinesNaming(const std::string& errors, const std::string& path)
{
    int count = 0;
    std::istringstream in(errors);
    for (std::string line; std::getline(in, line);)
        count += line.find(path) != std::string::npos ? 1 : 0;
    return count;
}

void ChangeOwner(const fs::path& folder, uid_t uid)
{
    ::lchown(folder.c_str(), uid, uid);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ::lchown(entry.path().c_str(), uid, uid);
}

// `root` and every folder below it.
void SetFolderModes(const fs::path& root, mode_t mode)
{
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_directory())
            ::chmod(entry.path().c_str(), mode);
    ::chmod(root.c_str(), mode);
}

// A copy of the game the unprivileged user can run wherever the build tree lives.
fs::path RunnableCopy(const TempFolder& folder)
{
    ::chmod(folder.Path().c_str(), 0755);
    const fs::path binary = folder.Path() / "tumbleshot";
    fs::copy_file(TUMBLESHOT_BINARY, binary);
    ::chmod(binary.c_str(), 0755);
    return binary;
}

} // namespace

TEST(HostileFolders, EveryFileTheGameTouchesSurvivesWhatCanStandAtItsPlace)
{
    const bool root = ::geteuid() == 0;
    TempFolder folder;
    const fs::path binary = RunnableCopy(folder);
    const fs::path outside = folder.Path() / "outside";

    for (const char* file : kFiles) {
        for (Hostile hostile :
            { Hostile::Pipe, Hostile::Link, Hostile::DanglingLink, Hostile::Folder, Hostile::Unreadable }) {
            SCOPED_TRACE(std::string(file) + " is " + Name(hostile));
            if (hostile == Hostile::Unreadable && !root) {
                ADD_FAILURE() << "the unreadable rows need root to switch to an unprivileged user";
                continue;
            }
            const fs::path run = folder.Path() / "run";
            fs::remove_all(run);
            fs::remove_all(outside);
            fs::create_directories(run);
            fs::create_directories(outside);
            std::ofstream(outside / "bystander") << "untouched";
            const fs::path data = run / "tumbleshot";
            ASSERT_NO_FATAL_FAILURE(PrepareDataFolder(data));
            const fs::path path = data / file;
            const std::string before = Bytes(path);
            ASSERT_NO_FATAL_FAILURE(Plant(hostile, path, outside));
            const std::string planted = Kind(path);
            const auto outsideBefore = Snapshot(outside);
            if (root)
                ChangeOwner(run, kNobody);

            const Outcome result = Start(binary, data, root);
            ASSERT_TRUE(result.finished) << "the start-up did not finish:\n" << result.errors;
            EXPECT_EQ(result.code, RefusesTheStart(file) ? 1 : 0) << result.errors;
            const bool rotated = hostile == Hostile::Unreadable && std::string(file) == "state/game.log";
            // The log is never read: a file it may not read is simply kept as the previous run's.
            EXPECT_EQ(LinesNaming(result.errors, path.string()), rotated ? 0 : 1) << result.errors;
            EXPECT_EQ(Snapshot(outside), outsideBefore) << "a file outside the data folders changed";
            EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "planted-nothing")));
            if (rotated) {
                ::chmod((path.string() + ".1").c_str(), 0600);
                EXPECT_EQ(Bytes(path.string() + ".1"), before);
                continue;
            }
            EXPECT_EQ(Kind(path), planted) << "what could not be read was replaced";
            if (hostile == Hostile::Unreadable) {
                ::chmod(path.c_str(), 0600);
                EXPECT_EQ(Bytes(path), before);
            }
        }
    }
}

// A data folder the game could save nothing in is a clear error before anything is played: a
// file named as the folder, a folder of the system's, and earlier folders it may no longer write
// (as the unprivileged user: root writes anywhere).
TEST(HostileFolders, ADataFolderThatCannotBeWrittenStopsTheStart)
{
    const bool root = ::geteuid() == 0;
    TempFolder folder;
    const fs::path binary = RunnableCopy(folder);
    const fs::path file = folder.Path() / "a-file";
    std::ofstream(file) << "not a folder";
    const fs::path earlier = folder.Path() / "earlier";
    ASSERT_NO_FATAL_FAILURE(PrepareDataFolder(earlier));
    ChangeOwner(earlier, root ? kNobody : ::geteuid());
    SetFolderModes(earlier, 0500);

    for (const fs::path& dataDir : { file, fs::path("/proc/self"), earlier }) {
        SCOPED_TRACE(dataDir.string());
        const auto before = Snapshot(earlier);
        const Outcome result = Start(binary, dataDir, root, folder.Path() / "stderr");
        ASSERT_TRUE(result.finished) << result.errors;
        EXPECT_EQ(result.code, 1) << result.errors;
        EXPECT_NE(result.errors.find("tumbleshot: the data folders under " + dataDir.string()), std::string::npos)
            << result.errors;
        EXPECT_EQ(Snapshot(earlier), before);
    }
    EXPECT_EQ(Bytes(file), "not a folder");
    SetFolderModes(earlier, 0700);
}

// The one row a start of the real game cannot set up: the file is there when it is checked and
// gone when it is opened (the test seam runs in between). It counts as missing, with one line.
TEST(HostileFolders, AFileThatVanishesBetweenTheCheckAndTheOpenCountsAsMissing)
{
    TempFolder folder;
    const fs::path data = folder.Path() / "tumbleshot";
    ASSERT_NO_FATAL_FAILURE(PrepareDataFolder(data));
    const std::pair<const char*, std::function<void(const fs::path&)>> readers[] = {
        { "data/d1", [](const fs::path&) { UserData::Initialize(); } },
        { "data/d2", [](const fs::path&) { UserData::Initialize(); } },
        { "data/PromoCondition", [](const fs::path&) { UserData::Initialize(); } },
        { "data/g", [](const fs::path&) { UserData::Initialize(); } },
        { "data/settings", [](const fs::path& p) { Settings::Load(p); } },
        { "config/prefs", [](const fs::path& p) { PreferenceStore().Open(p); } },
        { "cache/fonts", [](const fs::path& p) { FontLocationCache cache(p, FontLocator::LoadsWithGlyphs); } },
    };
    FN::_SaveDataPath_Internal((data / "data").string() + "/");
    for (const auto& [file, read] : readers) {
        SCOPED_TRACE(file);
        const fs::path path = data / file;
        const std::string before = Bytes(path);
        RegularFile::SetOpenSeam([&](const fs::path& opened) {
            if (opened == path)
                fs::rename(path, path.string() + ".away");
        });
        LogCapture log;
        read(path);
        RegularFile::SetOpenSeam(nullptr);
        int naming = 0;
        for (const std::string& line : log.lines)
            naming += line.find(path.string()) != std::string::npos ? 1 : 0;
        EXPECT_EQ(naming, 1);
        EXPECT_FALSE(fs::exists(path));
        fs::rename(path.string() + ".away", path);
        EXPECT_EQ(Bytes(path), before);
    }
    Settings::Clear();
}
