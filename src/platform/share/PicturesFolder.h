#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Where shared pictures are kept for the player: the XDG user folder for pictures
// (XDG_PICTURES_DIR in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures), or DIR/pictures under a
// data folder override. The folder is only made when a picture is first saved.
class PicturesFolder {
public:
    static void Initialize(std::optional<std::filesystem::path> dataDirOverride);
    // Empty until Initialize() has run.
    static const std::filesystem::path& Path();

    // XDG_PICTURES_DIR as user-dirs.dirs gives it: the last assignment counts, its value quoted
    // and either absolute or "$HOME/..." (a bare "$HOME" is the home folder itself; the root folder
    // is not usable). Nothing for a file without a usable assignment.
    static std::optional<std::filesystem::path> FromUserDirs(std::string_view text, const std::filesystem::path& home);
    // The folder given the home folder and the contents of user-dirs.dirs, if there is one.
    static std::filesystem::path Choose(const std::filesystem::path& home, std::optional<std::string_view> userDirs);

private:
    static std::filesystem::path& Current();
};
