/*
 * Starts Xvfb as a child process and learns from a pipe which display it chose. The constructor
 * leaves either a name or a reason, and the destructor stops and reaps the child.
 */
#include "XvfbDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

XvfbDisplay::XvfbDisplay()
{
    int ends[2];
    if (pipe(ends) != 0) {
        _why = "no pipe";
        return;
    }
    // Xvfb takes the number of the inherited write end as text and writes its display number
    // there, followed by a line end.
    std::string fd = std::to_string(ends[1]);
    char program[] = "Xvfb";
    char displayfd[] = "-displayfd";
    char screen[] = "-screen";
    char zero[] = "0";
    char size[] = "1280x1024x24";
    char nolisten[] = "-nolisten";
    char tcp[] = "tcp";
    char* argv[] = { program, displayfd, fd.data(), screen, zero, size, nolisten, tcp, nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawnp(&_pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy closed, the read end reports end of file if Xvfb exits early.
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        _pid = -1;
        _why = std::string("no Xvfb: ") + std::strerror(error);
        return;
    }
    std::string number;
    pollfd wait { ends[0], POLLIN, 0 };
    char c = 0;
    // Each byte may take up to ten seconds; a timeout or end of file ends the loop.
    while (poll(&wait, 1, 10000) == 1 && read(ends[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ends[0]);
    if (number.empty()) {
        _why = "Xvfb gave no display";
        return;
    }
    _name = ":" + number;
}

XvfbDisplay::~XvfbDisplay()
{
    // Without this check, kill with -1 would signal every process the user may signal.
    if (_pid <= 0)
        return;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
}
