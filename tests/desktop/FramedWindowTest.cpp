// The game's window under a window manager that frames it (openbox), as a player's desktop has
// one: its place, fullscreen and Escape, and a second start's message.

#include "XWindow.h"
#include "XdoToolText.h"
#include "support/ReadText.h"
#include "support/StopGame.h"
#include "support/XvfbDisplay.h"

#include "platform/core/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

class FramedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ChildProcess::Output({ "sh", "-c", "command -v xdotool && command -v xprop && command -v openbox" })
                .empty())
            GTEST_SKIP() << "no xdotool, xprop or openbox: these tests need a window manager to drive";
        std::string pattern = (fs::temp_directory_path() / "tumbleshot-framed-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _display = std::make_unique<XvfbDisplay>(1200, 1000);
        if (!_display->available())
            GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
        _manager = std::make_unique<ChildProcess>(std::vector<std::string> { "openbox", "--sm-disable" },
            ChildProcess::ToFiles(_dir / "openbox.out", _dir / "openbox.err"));
        for (int i = 0; i < 200 && !ManagerRuns(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        ASSERT_TRUE(ManagerRuns()) << ReadText(_dir / "openbox.err");
        fs::create_directories(PlacementFile().parent_path());
    }
    void TearDown() override
    {
        _manager.reset();
        _display.reset();
        std::error_code ignored;
        if (!_dir.empty())
            fs::remove_all(_dir, ignored);
    }

    static bool ManagerRuns()
    {
        return ChildProcess::Output({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }).find("window id")
            != std::string::npos;
    }

    std::unique_ptr<ChildProcess> StartGame(const std::string& name = "game")
    {
        return std::make_unique<ChildProcess>(
            std::vector<std::string> { TUMBLESHOT_BINARY, "--data-dir", (_dir / "data").string(), "--network", "off" },
            ChildProcess::ToFiles(_dir / (name + ".out"), _dir / (name + ".err")));
    }

    // The game's own window (not the frame), once it is mapped and the manager has framed it.
    static std::string WindowOf(const ChildProcess& game)
    {
        for (int i = 0; i < 200; ++i) {
            const auto found = Lines(ChildProcess::Output(
                { "xdotool", "search", "--pid", std::to_string(game.pid()), "--onlyvisible", "--name", "." }));
            if (!found.empty()
                && ChildProcess::Output({ "xprop", "-id", found.front(), "_NET_FRAME_EXTENTS" }).find(" = ")
                    != std::string::npos) {
                // A moment for the game to hear where it was put.
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                return found.front();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

    static void PressKey(const std::string& window, const std::string& key)
    {
        ChildProcess::Output({ "xdotool", "windowactivate", "--sync", window });
        ChildProcess::Output({ "xdotool", "key", "--window", window, key });
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }

    fs::path PlacementFile() const { return _dir / "data/config/window"; }

    fs::path _dir;
    std::unique_ptr<XvfbDisplay> _display;
    std::unique_ptr<ChildProcess> _manager;
};

} // namespace

// Closed and started again, the window comes back exactly where it was: the frame the manager
// adds is not added to the place at each start.
TEST_F(FramedWindow, TheWindowComesBackExactlyWhereItWas)
{
    std::ofstream(PlacementFile()) << "201 80 400 700 0\n";
    std::map<std::string, int> first;
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        auto game = StartGame();
        const std::string window = WindowOf(*game);
        ASSERT_FALSE(window.empty());
        const auto geometry = Geometry(window);
        if (start == 0)
            first = geometry;
        EXPECT_EQ(geometry, first);
        EXPECT_EQ(StopGame(*game), 0);
        EXPECT_EQ(ReadText(PlacementFile()), "201 80 400 700 0\n");
    }
}

// In fullscreen, Escape only leaves fullscreen: the window is as it was, and the game saw no
// back key (no quit popup over the picture).
TEST_F(FramedWindow, EscapeInFullscreenLeavesFullscreenAndNothingElse)
{
    std::ofstream(PlacementFile()) << "100 100 400 700 0\n";
    auto game = StartGame();
    const std::string window = WindowOf(*game);
    ASSERT_FALSE(window.empty());
    const XWindow x(std::stoul(window));
    // The picture once it stops changing (the first start's guide opens with an animation).
    const auto settled = [&] {
        std::vector<std::uint8_t> last = x.Pixels(400, 700);
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            std::vector<std::uint8_t> now = x.Pixels(400, 700);
            if (now == last)
                break;
            last = std::move(now);
        }
        return last;
    };
    const std::vector<std::uint8_t> before = settled();
    ASSERT_FALSE(before.empty());
    PressKey(window, "F11");
    EXPECT_EQ(Geometry(window).at("WIDTH"), 1200);
    PressKey(window, "Escape");
    const auto geometry = Geometry(window);
    EXPECT_EQ(geometry.at("WIDTH"), 400);
    EXPECT_EQ(geometry.at("HEIGHT"), 700);
    // The picture comes back as it was once the window has been drawn again (slowly under the
    // sanitizers); a popup over it never would.
    const auto changedPixels = [&](const std::vector<std::uint8_t>& after) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i + 2 < after.size() && i + 2 < before.size(); i += 4)
            changed += after[i] != before[i] || after[i + 1] != before[i + 1] || after[i + 2] != before[i + 2];
        return after.size() == before.size() ? changed : before.size() / 4;
    };
    std::size_t changed = changedPixels(settled());
    for (int i = 0; i < 40 && changed >= before.size() / 4 / 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        changed = changedPixels(x.Pixels(400, 700));
    }
    EXPECT_LT(changed, before.size() / 4 / 20) << "the picture changed: a popup opened";
    EXPECT_EQ(StopGame(*game), 0);
    EXPECT_EQ(ReadText(PlacementFile()), "100 100 400 700 0\n");
}

// A second start on the same folder prints its line at once. Started from a menu (no terminal)
// it also shows a box, which closes by itself; from a terminal it shows none.
TEST_F(FramedWindow, ASecondStartPrintsFirstAndItsBoxClosesByItself)
{
    auto first = StartGame("first");
    const std::string window = WindowOf(*first);
    ASSERT_FALSE(window.empty());
    // Windows titled like the game's, other than the first game's own (xdotool's search does not
    // see SDL's message box).
    const std::string own = "0x" + [&] {
        std::ostringstream hex;
        hex << std::hex << std::stoul(window);
        return hex.str();
    }() + " ";
    const auto others = [&] {
        int count = 0;
        for (const std::string& line : Lines(ChildProcess::Output({ "xwininfo", "-root", "-tree" })))
            count += line.find("\"Tumbleshot\":") != std::string::npos && line.find(own) == std::string::npos ? 1 : 0;
        return count;
    };

    auto menu = StartGame("menu");
    bool printed = false;
    for (int i = 0; i < 200 && !printed; ++i) {
        printed = ReadText(_dir / "menu.err").find("already running") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(printed);
    bool boxShown = false;
    for (int i = 0; i < 100 && !boxShown; ++i) {
        boxShown = others() > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(menu->Wait(kPatience).code, 2);
    EXPECT_EQ(others(), 0);

    const std::string command = std::string(TUMBLESHOT_BINARY) + " --data-dir '" + (_dir / "data").string() + "'";
    ChildProcess terminal({ "script", "-qefc", command, "/dev/null" },
        ChildProcess::ToFiles(_dir / "terminal.out", _dir / "terminal.err"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(others(), 0) << "a box was shown to a start from a terminal";
    EXPECT_EQ(terminal.Wait(kPatience).code, 2);
    EXPECT_NE(ReadText(_dir / "terminal.out").find("already running"), std::string::npos);
    EXPECT_EQ(StopGame(*first), 0);
}
