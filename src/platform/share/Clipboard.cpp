#include "platform/share/Clipboard.h"

#include "platform/core/ChildProcess.h"

#include <chrono>
#include <cstdlib>
#include <vector>

bool Clipboard::CopyFile(const std::filesystem::path& file, const std::string& type, std::string& error)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        error = "no X display";
        return false;
    }
    std::vector<std::string> args { "xclip", "-selection", "clipboard" };
    if (!type.empty())
        args.insert(args.end(), { "-t", type });
    args.insert(args.end(), { "-i", file.string() });

    // It talks only to the X server: nothing to read, its words are not the game's, and its
    // background copy, which may outlive the game, holds none of the game's files.
    ChildProcess::Options options;
    options.error = ChildProcess::Stream::Null();
    options.environment = ChildProcess::Environment::WithoutSettings;
    ChildProcess xclip(args, options);
    if (!xclip.started()) {
        error = xclip.failure();
        return false;
    }
    // xclip owns the selection before its first process ends; its background copy serves it.
    const ChildProcess::Exit exit = xclip.Wait(std::chrono::milliseconds(Clipboard::kPatience));
    if (exit.timedOut) {
        error = "xclip did not take the clipboard in time";
        return false;
    }
    if (!exit.exited || exit.code != 0) {
        error = "xclip failed (exit " + std::to_string(exit.exited ? exit.code : -1) + ")";
        return false;
    }
    return true;
}
