/*
 * Runs an Xvfb server as a child process and points DISPLAY at it. The constructor spawns the
 * server and waits on a pipe for the display number it picked; a non-empty _display marks success.
 * The destructor puts the former DISPLAY back, then stops and reaps the server. DISPLAY belongs to
 * the whole process, so overlapping instances have to end in reverse order of creation.
 */
#include "XvfbDisplay.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

XvfbDisplay::XvfbDisplay(int width, int height)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return;
    const std::string fd = std::to_string(pipeEnds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args { "Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp" };
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    const int spawned = ::posix_spawnp(&_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    if (spawned != 0) {
        // A failed spawn leaves the pid unspecified; -1 keeps the destructor from signalling it.
        _pid = -1;
        ::close(pipeEnds[0]);
        return;
    }
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd ready { pipeEnds[0], POLLIN, 0 };
    char buffer[32];
    // The parent's write end is closed by now, so a server that exits early ends the read with 0
    // instead of using up the 10 seconds each wait allows.
    while (::poll(&ready, 1, 10000) == 1) {
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
        if (number.find('\n') != std::string::npos)
            break;
    }
    ::close(pipeEnds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' '))
        number.pop_back();
    if (number.empty())
        return;
    _display = ":" + number;
    if (const char* previous = std::getenv("DISPLAY")) {
        _hadPrevious = true;
        _previous = previous;
    }
    ::setenv("DISPLAY", _display.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay()
{
    if (!_display.empty()) {
        if (_hadPrevious)
            ::setenv("DISPLAY", _previous.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        ::waitpid(_pid, nullptr, 0);
    }
}
