/*
 * Checks how the folder for pictures is chosen: from the text of a user-dirs file, by falling back
 * to Pictures under the home folder, or inside a given data folder. The first test passes text and
 * home straight in and needs no environment. The second changes the process environment, so it
 * saves the old values first and puts them back at the end.
 */
#include "platform/share/PicturesFolder.h"
#include "platform/storage/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

TEST(PicturesFolder, UserDirsGiveTheLastUsableAssignment)
{
    const std::filesystem::path home = "/home/player";
    // An unusable line is skipped, so /kept survives a later relative value. Dots are resolved
    // before the path is judged: $HOME/a/../b becomes /home/player/b, while $HOME/../.. becomes
    // the root and is refused. $HOME must be a whole name, so $HOMEWORK is not expanded. The
    // trailing slash of $HOME/ must go, since path comparison would count it.
    const struct {
        const char* text;
        std::optional<std::filesystem::path> folder;
    } cases[] = {
        { "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/player/Pictures" },
        { "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
          "XDG_MUSIC_DIR=\"$HOME/Musik\"\n",
            "/home/player/Bilder" },
        { "XDG_PICTURES_DIR=\"/mnt/photos\"", "/mnt/photos" },
        { "XDG_PICTURES_DIR=\"$HOME/사진\"\r\n", "/home/player/사진" },
        { "  XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"  \n", "/home/player/My \"Pics\"" },
        { "XDG_PICTURES_DIR=\"$HOME/a/../b\"", "/home/player/b" },
        // A disabled folder is the home folder itself.
        { "XDG_PICTURES_DIR=\"$HOME\"", "/home/player" },
        { "XDG_PICTURES_DIR=\"$HOME/\"", "/home/player" },
        { "XDG_PICTURES_DIR=\"/first\"\nXDG_PICTURES_DIR=\"/second\"\n", "/second" },
        { "XDG_PICTURES_DIR=\"/kept\"\nXDG_PICTURES_DIR=\"relative\"\n", "/kept" },
        { "XDG_PICTURES_DIR=\"/\"", std::nullopt },
        { "XDG_PICTURES_DIR=\"/kept\"\nXDG_PICTURES_DIR=\"//\"\n", "/kept" },
        { "XDG_PICTURES_DIR=\"$HOME/../..\"", std::nullopt },
        { "XDG_PICTURES_DIR=\"Pictures\"", std::nullopt },
        { "XDG_PICTURES_DIR=$HOME/Pictures", std::nullopt },
        { "XDG_PICTURES_DIR=\"$HOMEWORK/x\"", std::nullopt },
        { "XDG_PICTURES_DIR=\"/a\" rm -rf x", std::nullopt },
        { "XDG_PICTURES_DIR=\"/unterminated", std::nullopt },
        { "XDG_PICTURES_DIR=\"\"", std::nullopt },
        { "# XDG_PICTURES_DIR=\"/commented\"", std::nullopt },
        { "MY_XDG_PICTURES_DIR=\"/other\"", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PicturesFolder::FromUserDirs(c.text, home), c.folder);
    }
    // Without a home folder only an absolute value is usable.
    EXPECT_EQ(PicturesFolder::FromUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""), std::nullopt);
    EXPECT_EQ(PicturesFolder::Choose(home, std::nullopt), "/home/player/Pictures");
    // Text without a pictures line falls back just as missing text does.
    EXPECT_EQ(PicturesFolder::Choose(home, "XDG_MUSIC_DIR=\"$HOME/Music\""), "/home/player/Pictures");
    EXPECT_EQ(PicturesFolder::Choose(home, "XDG_PICTURES_DIR=\"/srv/p\""), "/srv/p");
}

// The environment as a session has it: HOME, XDG_CONFIG_HOME and its user-dirs.dirs, or a data
// folder that keeps everything of the game inside it.
TEST(PicturesFolder, InitializeReadsTheSessionsUserDirsOrUsesTheDataFolder)
{
    TempFolder folder;
    const std::string home = (folder.Path() / "home").string();
    const std::string config = (folder.Path() / "config").string();
    // Needed before user-dirs.dirs is written below, because an output stream does not create
    // folders.
    std::filesystem::create_directories(config);
    const char* oldHome = std::getenv("HOME");
    // Copied at once, since the pointer from getenv may go stale when setenv changes the variable.
    const std::string savedHome = oldHome ? oldHome : "";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    // Optional, so that an unset variable can be told from an empty one and unset again at the
    // end.
    const std::optional<std::string> savedConfig = oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
    ::setenv("HOME", home.c_str(), 1);

    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    PicturesFolder::Initialize(std::nullopt);
    EXPECT_EQ(PicturesFolder::Path(), folder.Path() / "home/Pictures");

    // The temporary stream closes at the end of this statement, so the file is complete before
    // Initialize reads it.
    std::ofstream(config + "/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    PicturesFolder::Initialize(std::nullopt);
    EXPECT_EQ(PicturesFolder::Path(), folder.Path() / "home/Fotos");

    // A relative XDG_CONFIG_HOME is ignored: ~/.config has no user-dirs.dirs here.
    ::setenv("XDG_CONFIG_HOME", "config", 1);
    // The path must drop back from Fotos, so a repeated Initialize may keep nothing from the one
    // before.
    PicturesFolder::Initialize(std::nullopt);
    EXPECT_EQ(PicturesFolder::Path(), folder.Path() / "home/Pictures");

    PicturesFolder::Initialize(folder.Path() / "data");
    EXPECT_EQ(PicturesFolder::Path(), folder.Path() / "data/pictures");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data")) << "made only when a picture is kept";

    ::setenv("HOME", savedHome.c_str(), 1);
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}
