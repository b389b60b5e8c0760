#pragma once

#include <filesystem>
#include <string>

// The X clipboard, served by xclip: it takes the selection from a file, answers every request
// for it (large pictures in increments) and lives on in the background until another program
// takes the clipboard, so what was copied outlives the game.
class Clipboard {
public:
    // The file's bytes as `type` ("image/png"), or as UTF-8 text when `type` is empty. False
    // with `error` saying why when there is no X display, no xclip, or it fails or hangs.
    static bool CopyFile(const std::filesystem::path& file, const std::string& type, std::string& error);

    // How long xclip may take to own the selection before it is given up (milliseconds).
    static constexpr int kPatience = 3000;
};
