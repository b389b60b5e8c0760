#include "platform/share/Clipboard.h"

#include "platform/device/Device.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// The exit status, or nothing when it did not end in time (it is then killed).
std::optional<int> WaitForExit(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Clipboard::kPatience);
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return std::nullopt;
}

} // namespace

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
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = Device::ChildEnvironment();
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // It talks only to the X server: nothing to read, its words are not the game's, and its
    // background copy, which may outlive the game, holds none of the game's files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = std::string("cannot start xclip: ") + std::strerror(spawned);
        return false;
    }
    // xclip owns the selection before its first process ends; its background copy serves it.
    const std::optional<int> code = WaitForExit(child);
    if (!code) {
        error = "xclip did not take the clipboard in time";
        return false;
    }
    if (*code != 0) {
        error = "xclip failed (exit " + std::to_string(*code) + ")";
        return false;
    }
    return true;
}
