/*
 * Shares from the game as a player would, then checks the results from outside it. The game runs
 * inside the test process; clicks start a share, the clipboard is read back with xclip, the window
 * is captured with import and the kept pictures are decoded from disk. The second test calls the
 * clipboard code directly, without a game, with a large file and with displays that fail. The
 * helper programs need PATH and DISPLAY, so a test that changes either has to put it back before
 * the next readback.
 */
#include "flow/InGameController.h"
#include "online/ShareSheetController.h"
#include "platform/core/ChildProcess.h"
#include "platform/render/PngFile.h"
#include "platform/scene/GameObject.h"
#include "platform/share/Clipboard.h"
#include "scenarios/GameHarness.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"
#include "support/XvfbDisplay.h"
#include "ui/Director_GameOver.h"
#include "ui/GUIController_Imp.h"
#include "ui/Toast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Asks for the clipboard in one type, as another program would on pasting; the type TARGETS gives
// the list of types on offer.
std::string ClipboardHolds(const std::string& type)
{
    return ChildProcess::Output({ "xclip", "-o", "-selection", "clipboard", "-t", type });
}

// A folder that cannot be opened gives an empty list, so the caller's size check fails instead of
// an exception ending the test. Sorting makes the order independent of the file system.
std::vector<fs::path> Pictures(const fs::path& folder)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Four bytes a pixel, so 540 x 960 takes 2,073,600 bytes.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A fatal assertion cannot be used in a function that returns a value, so a failed read is
// recorded and the test goes on; callers check the sizes before indexing.
Picture Decode(const fs::path& file)
{
    Picture picture;
    EXPECT_TRUE(PngFile::Read(file, picture.width, picture.height, picture.rgba)) << file;
    return picture;
}

// Matches a whole logged line, not a part of one.
bool Logged(const LogCapture& log, const std::string& line)
{
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
}

std::string ToastText() { return Toast::_instance && Toast::_instance->shown() ? Toast::_instance->text() : ""; }

// The game in a real window on a private X server, as a player shares from it.
class DesktopShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first two lookups are silenced and chained, so there is output only when all three
        // programs are found.
        if (ChildProcess::Output(
                { "sh", "-c", "command -v xclip >/dev/null && command -v xdotool >/dev/null && command -v import" })
                .empty())
            GTEST_SKIP()
                << "no xclip, xdotool or import: the clipboard is read back with xclip, the window with the others";
        _display = std::make_unique<XvfbDisplay>(800, 1100);
        if (!_display->available())
            GTEST_SKIP() << "no Xvfb: the window tests need a private X server";
    }

    std::unique_ptr<XvfbDisplay> _display;
};

TEST_F(DesktopShare, APictureGoesToPicturesAndTheClipboardAndTheTextToTheClipboard)
{
    GameHarness::Options options;
    options.display = Runtime::Display::Window;
    options.screenWidth = 540;
    options.screenHeight = 960;
    options.language = "en";
    GameHarness game(options);
    LogCapture log;

    // The title's share: subject, text and (on this platform empty) link, as UTF-8 text.
    ASSERT_TRUE(game.Click("_button_Share"));
    game.RunFrames(1);
    EXPECT_EQ(ClipboardHolds("UTF8_STRING"), "Original Tumbleshot\nTry it right now!");
    EXPECT_EQ(ClipboardHolds("text/plain;charset=utf-8"), "Original Tumbleshot\nTry it right now!");
    EXPECT_TRUE(Logged(log, "Share result: Copied / shareTarget: clipboard"));
    EXPECT_EQ(ToastText(), "Copied to the clipboard");
    // About two seconds, then gone.
    game.RunFrames(110);
    // Still up 111 frames after the click and gone by 151; at 60 frames a second that is between
    // 1.85 and about 2.5 seconds.
    EXPECT_EQ(ToastText(), "Copied to the clipboard");
    game.RunFrames(40);
    EXPECT_EQ(ToastText(), "");

    ASSERT_TRUE(game.Click("_button_Play"));
    ASSERT_TRUE(game.RunUntilAiming());
    InGameController::_instance->Callback_BrickDownToLimit();
    const GUIController_Imp& gui = *GUIController_Imp::_instance;
    ASSERT_TRUE(game.RunUntil([&] { return gui._currentState == GUIController::State::GAMEOVER; }, 600));
    // The state alone is not enough: the share button is clicked only once _OnDirect has turned
    // false.
    ASSERT_TRUE(game.RunUntil([&] { return !gui._gameOver->_OnDirect(); }, 600));

    const fs::path folder = game.dataDir() / "pictures";
    // What the X server shows just before the share: the window as the player sees it.
    ASSERT_TRUE(game.Click("_button_ShareScore"));
    const fs::path shown = game.dataDir() / "shown.png";
    // The game has no process of its own here, so its window is searched for under the test's pid.
    const std::string window = ChildProcess::Output(
        { "xdotool", "search", "--pid", std::to_string(::getpid()), "--onlyvisible", "--name", "." });
    ChildProcess::Output({ "import", "-window", window.substr(0, window.find('\n')), "png:" + shown.string() });
    // The window is captured before this frame runs; afterwards the toast and the moving screen
    // could make it differ from the kept picture.
    game.RunFrames(1);
    const std::vector<fs::path> first = Pictures(folder);
    ASSERT_EQ(first.size(), 1u);
    const std::string name = first[0].filename().string();
    EXPECT_EQ(name.rfind("Tumbleshot 20", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".png") << name;
    // The kept picture is the screen the player saw, the window's whole drawable, pixel for pixel
    // (no transparency in the file).
    const Picture kept = Decode(first[0]);
    // Compares decoded pixels, so the two files need not be encoded alike.
    EXPECT_TRUE(kept.rgba == Decode(ShareSheetController::ScreenshotPath()).rgba);
    const Picture seen = Decode(shown);
    ASSERT_EQ(kept.width, 540);
    ASSERT_EQ(kept.height, 960);
    ASSERT_EQ(seen.width, kept.width);
    ASSERT_EQ(seen.height, kept.height);
    std::size_t differing = 0;
    // Counts pixels, not bytes: offsets i to i + 2 are the colour, compared with the capture, and
    // i + 3 is the kept picture's alpha, which must be 255. The capture's own alpha is ignored.
    for (std::size_t i = 0; i < kept.rgba.size(); i += 4)
        differing += !std::equal(&seen.rgba[i], &seen.rgba[i + 3], &kept.rgba[i]) || kept.rgba[i + 3] != 255;
    EXPECT_EQ(differing, 0u) << "pixels of the kept picture that differ from the window";
    EXPECT_NE(ClipboardHolds("TARGETS").find("image/png"), std::string::npos);
    EXPECT_TRUE(ClipboardHolds("image/png") == FileBytes(first[0])) << "the clipboard holds another picture";
    EXPECT_TRUE(Logged(log, "Share result: Saved / shareTarget: " + first[0].string() + ", clipboard"));
    EXPECT_EQ(ToastText(), "Saved to Pictures and copied");

    // Without xclip the picture is still kept, under a new name, and the note says only that.
    const char* path = std::getenv("PATH");
    // Copied because the pointer from getenv may no longer be valid once setenv has replaced the
    // value.
    const std::string savedPath = path ? path : "";
    ::setenv("PATH", (game.dataDir() / "no-programs").c_str(), 1);
    ASSERT_TRUE(game.Click("_button_ShareScore"));
    game.RunFrames(1);
    ::setenv("PATH", savedPath.c_str(), 1);
    // PATH is already restored here, since the readback below needs xclip too.
    const std::vector<fs::path> second = Pictures(folder);
    ASSERT_EQ(second.size(), 2u);
    // The same screen again: the first share's note, still shown low on the screen, is not in the
    // picture (the game-over screen above it still moves).
    const fs::path added = second[0] == first[0] ? second[1] : second[0];
    // The new file was picked by comparing with the first, because name order does not tell which
    // one was just added.
    const Picture again = Decode(added);
    ASSERT_EQ(again.rgba.size(), kept.rgba.size());
    // Half of 2,073,600 bytes is 1,036,800, the start of row 480, so the comparison covers rows
    // 480 to 959.
    const std::size_t lowerHalf = again.rgba.size() / 2;
    EXPECT_TRUE(std::equal(again.rgba.begin() + lowerHalf, again.rgba.end(), kept.rgba.begin() + lowerHalf))
        << "the lower half of the second picture differs from the first";
    EXPECT_EQ(ToastText(), "Saved to Pictures");
    EXPECT_TRUE(std::any_of(log.lines.begin(), log.lines.end(), [](const std::string& line) {
        return line.find("ShareSheet / nothing was put on the clipboard: cannot start xclip") != std::string::npos;
    }));
    EXPECT_TRUE(ClipboardHolds("image/png") == FileBytes(first[0])) << "the earlier picture stays on the clipboard";
}

// Large pictures go through the X server in increments; a display that is missing or cannot
// be reached is a failure with its reason, never a wait.
TEST_F(DesktopShare, TheClipboardServesLargePicturesWholeAndNamesWhyItCannot)
{
    const fs::path file = fs::temp_directory_path() / ("tumbleshot-clipboard-" + std::to_string(::getpid()));
    std::string bytes(3 * 1024 * 1024, '\0');
    // Gives 0, 187, 119 for the first three bytes: varied binary data with zeros in it, so a cut,
    // reordered or text-converted transfer does not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is copied.
    std::ofstream(file, std::ios::binary) << bytes;
    std::string error;
    ASSERT_TRUE(Clipboard::CopyFile(file, "image/png", error)) << error;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 3 MB strings on a mismatch.
    EXPECT_TRUE(ClipboardHolds("image/png") == bytes);

    const std::string display = _display->display();
    const struct {
        const char* display;
        const char* error;
    } failures[] = { { "", "no X display" }, { ":65000", "xclip failed (exit 1)" } };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.display);
        ::setenv("DISPLAY", c.display, 1);
        EXPECT_FALSE(Clipboard::CopyFile(file, "image/png", error));
        // The string still holds the previous case's reason on entry, so equality also shows that
        // a failure replaces it rather than adding to it.
        EXPECT_EQ(error, c.error);
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    fs::remove(file);
}

} // namespace
