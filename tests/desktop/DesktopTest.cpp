#include "XdoToolText.h"
#include "app/RunnerProcess.h"
#include "support/ReadText.h"
#include "support/StopGame.h"
#include "support/XvfbDisplay.h"

#include "platform/core/ChildProcess.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::chrono::seconds kPatience { 20 };

using XdoToolText::Geometry;
using XdoToolText::Lines;

class Desktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the
        // new folder's name.
        std::string pattern = (fs::temp_directory_path() / "tumbleshot-desktop-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override
    {
        // With an error code remove_all reports failure instead of throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    // Every file below `folder` with its content.
    static std::map<std::string, std::string> Snapshot(const fs::path& folder)
    {
        // Keyed by path, so two snapshots are equal exactly when the same files hold the same
        // content, whatever order the folder is walked in.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadText(entry.path());
        return files;
    }

    fs::path _dir;
};

TEST_F(Desktop, HelpAndVersionPrintAndExitZero)
{
    struct Case {
        const char* option;
        const char* starts;
    };
    for (const Case& c : { Case { "--help", "usage: tumbleshot" }, Case { "--version", "tumbleshot " } }) {
        SCOPED_TRACE(c.option);
        ChildProcess child({ TUMBLESHOT_BINARY, c.option }, ChildProcess::ToFiles(_dir / "out", _dir / "err"));
        EXPECT_EQ(child.Wait(kPatience).code, 0);
        EXPECT_EQ(ReadText(_dir / "out").rfind(c.starts, 0), 0u);
        EXPECT_EQ(ReadText(_dir / "err"), "");
    }
}

// The first game holds the data folder; a second on it says so in one line, exits 2 and
// leaves every file as it was.
TEST_F(Desktop, ASecondGameOnOneDataFolderExitsTwoAndTouchesNothing)
{
    const fs::path data = _dir / "data";
    RunnerProcess first({ "--data-dir", data.string(), "--network", "on" }, _dir / "first.err");
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.Send("frames 5"));
    ASSERT_TRUE(first.Send("dump"));
    ASSERT_TRUE(first.ReadLine().has_value());
    const auto before = Snapshot(data);

    ChildProcess second({ TUMBLESHOT_BINARY, "--headless", "--script", "-", "--data-dir", data.string() },
        ChildProcess::ToFiles(_dir / "second.out", _dir / "second.err"));
    EXPECT_EQ(second.Wait(kPatience).code, 2);
    const auto lines = Lines(ReadText(_dir / "second.err"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("already running"), std::string::npos) << lines[0];
    EXPECT_EQ(Snapshot(data), before);
    first.CloseInput();
    EXPECT_TRUE(first.Wait().exited);
}

// With no display there is no window to play in: a clear error and an exit, not a game that
// runs unseen.
TEST_F(Desktop, AWindowStartWithoutADisplayFailsWithOneClearLine)
{
    ChildProcess game({ "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", TUMBLESHOT_BINARY,
                          "--data-dir", (_dir / "data").string(), "--network", "off" },
        ChildProcess::ToFiles(_dir / "out", _dir / "err"));
    EXPECT_EQ(game.Wait(kPatience).code, 1);
    EXPECT_NE(ReadText(_dir / "err").find("no display to open the window on"), std::string::npos)
        << ReadText(_dir / "err");
}

TEST_F(Desktop, InstallPutsTheGameTheMenuEntryAndTheIconsInPlace)
{
    const fs::path prefix = _dir / "prefix";
    ChildProcess install({ "cmake", "--install", TUMBLESHOT_BUILD_DIR, "--prefix", prefix.string() },
        ChildProcess::ToFiles(_dir / "out", _dir / "err"));
    ASSERT_EQ(install.Wait(kPatience).code, 0) << ReadText(_dir / "err");
    EXPECT_TRUE(fs::exists(prefix / "bin/tumbleshot"));
    EXPECT_TRUE(fs::exists(prefix / "libexec/tumbleshot/tumbleshot-launch"));
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256, 512 }) {
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor" / folder / "apps/tumbleshot.png"));
    }
    const fs::path entry = prefix / "share/applications/tumbleshot.desktop";
    const std::string text = ReadText(entry);
    EXPECT_NE(text.find("Exec=" + (prefix / "libexec/tumbleshot/tumbleshot-launch").string()), std::string::npos);
    EXPECT_NE(text.find("StartupWMClass=tumbleshot\n"), std::string::npos);

    // The menu entry's command is the game: it answers as the binary does.
    ChildProcess launched({ (prefix / "libexec/tumbleshot/tumbleshot-launch").string(), "--version" },
        ChildProcess::ToFiles(_dir / "out", _dir / "err"));
    EXPECT_EQ(launched.Wait(kPatience).code, 0);
    EXPECT_EQ(ReadText(_dir / "out").rfind("tumbleshot ", 0), 0u);

    if (ChildProcess::Output({ "sh", "-c", "command -v desktop-file-validate" }).empty())
        GTEST_SKIP() << "desktop-file-validate is not installed; the entry was not validated";
    ChildProcess validate(
        { "desktop-file-validate", entry.string() }, ChildProcess::ToFiles(_dir / "out", _dir / "err"));
    EXPECT_EQ(validate.Wait(kPatience).code, 0) << ReadText(_dir / "out") << ReadText(_dir / "err");
}

// The real game in a window on a private X server.
class DesktopWindow : public Desktop {
protected:
    void SetUp() override
    {
        Desktop::SetUp();
        if (ChildProcess::Output({ "sh", "-c", "command -v xdotool && command -v xprop" }).empty())
            GTEST_SKIP() << "no xdotool or xprop: the window tests drive the window with them";
        // The geometry checks below repeat these numbers: 1200 wide and 2000 high.
        _display = std::make_unique<XvfbDisplay>(1200, 2000);
        if (!_display->available())
            GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
    }
    void TearDown() override
    {
        // The games are local to the test bodies and have ended by now, so the display can go
        // before the folder does.
        _display.reset();
        Desktop::TearDown();
    }

    std::unique_ptr<ChildProcess> StartGame()
    {
        return std::make_unique<ChildProcess>(
            std::vector<std::string> { TUMBLESHOT_BINARY, "--data-dir", (_dir / "data").string(), "--network", "on" },
            ChildProcess::ToFiles(_dir / "game.out", _dir / "game.err"));
    }

    // Polls up to 200 times with 50 ms between tries, so at least ten seconds pass before it gives
    // up with an empty string. Callers must check for that before using the id.
    static std::string WindowOf(const ChildProcess& game)
    {
        for (int i = 0; i < 200; ++i) {
            const auto found = Lines(ChildProcess::Output(
                { "xdotool", "search", "--pid", std::to_string(game.pid()), "--onlyvisible", "--name", "." }));
            if (!found.empty())
                return found.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

    // Once the window has settled (mapped and drawn); then a moment for the game to read it.
    static void PressKey(const std::string& window, const std::string& key)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        // Focus and key go in one command, and --sync waits for the focus to arrive. The key is
        // sent to whichever window has the focus, so sent too early it would miss the game.
        ChildProcess::Output({ "xdotool", "windowfocus", "--sync", window, "key", key });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }

    fs::path PlacementFile() const { return _dir / "data/config/window"; }

    std::unique_ptr<XvfbDisplay> _display;
};

// Whether or not this machine has a sound card, the console shows only the game's own
// warnings and errors: no ALSA or OpenAL lines, no info lines.
TEST_F(DesktopWindow, AStartPrintsOnlyTheGamesOwnWarnings)
{
    auto game = StartGame();
    ASSERT_FALSE(WindowOf(*game).empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(StopGame(*game), 0);
    for (const std::string& line : Lines(ReadText(_dir / "game.err"))) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(line.rfind("[warning] ", 0) == 0 || line.rfind("[error] ", 0) == 0);
    }
}

TEST_F(DesktopWindow, TheWindowHasTheLaunchersClassAndAnIcon)
{
    auto game = StartGame();
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    EXPECT_NE(ChildProcess::Output({ "xprop", "-id", window, "WM_CLASS" }).find("\"tumbleshot\""), std::string::npos);
    EXPECT_NE(
        ChildProcess::Output({ "xprop", "-id", window, "_NET_WM_ICON" }).find("Icon (64 x 64)"), std::string::npos);
    // 9:16 at most of the display's height.
    const auto geometry = Geometry(window);
    EXPECT_EQ(geometry.at("WIDTH"), geometry.at("HEIGHT") * 9 / 16);
    EXPECT_LE(geometry.at("HEIGHT"), 2000);
    EXPECT_GE(geometry.at("HEIGHT"), 1600);
    EXPECT_EQ(StopGame(*game), 0);
}

// The place and size come back on the next start; F11 switches fullscreen, and that is
// remembered too (Xvfb has no window manager to show fullscreen, so the saved state tells); a place off every display
// is brought back onto the screen.
TEST_F(DesktopWindow, PlaceSizeAndFullscreenAreRememberedAndKeptOnTheScreen)
{
    fs::create_directories(PlacementFile().parent_path());
    {
        std::ofstream(PlacementFile()) << "150 120 400 700 0\n";
        auto game = StartGame();
        const std::string window = WindowOf(*game);
        ASSERT_FALSE(window.empty());
        const auto geometry = Geometry(window);
        EXPECT_EQ(geometry.at("X"), 150);
        EXPECT_EQ(geometry.at("Y"), 120);
        EXPECT_EQ(geometry.at("WIDTH"), 400);
        EXPECT_EQ(geometry.at("HEIGHT"), 700);
        PressKey(window, "F11");
        EXPECT_EQ(StopGame(*game), 0);
        EXPECT_EQ(ReadText(PlacementFile()), "150 120 400 700 1\n");
    }
    {
        // Started fullscreen (without a window manager only the game's own state shows it), it
        // stays so.
        auto game = StartGame();
        ASSERT_FALSE(WindowOf(*game).empty());
        EXPECT_EQ(StopGame(*game), 0);
        EXPECT_EQ(ReadText(PlacementFile()), "150 120 400 700 1\n");
    }
    {
        std::ofstream(PlacementFile()) << "-9000 -9000 400 700 0\n";
        auto game = StartGame();
        const std::string window = WindowOf(*game);
        ASSERT_FALSE(window.empty());
        const auto geometry = Geometry(window);
        EXPECT_GE(geometry.at("X"), 0);
        EXPECT_GE(geometry.at("Y"), 0);
        EXPECT_LE(geometry.at("X") + geometry.at("WIDTH"), 1200);
        EXPECT_LE(geometry.at("Y") + geometry.at("HEIGHT"), 2000);
        EXPECT_EQ(StopGame(*game), 0);
    }
}

} // namespace
