/*
 * Starts a program with posix_spawnp, polls for its end and turns the wait status into an exit
 * code. _ended and _code keep the outcome, so a child is reaped once and later calls return the
 * same code. Stop() is a signal followed by Wait(), and the destructor kills and reaps a child
 * that is still running. Output() stands apart and uses a shell pipe.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace {

// The pointers lead into the strings of `args`, which must outlive the result and stay unchanged.
// The closing null marks the end of the list.
std::vector<char*> Argv(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
    const std::filesystem::path& errorFile)
{
    // posix_spawnp wants pointers to non-const characters, hence the copy.
    std::vector<std::string> copy = args;
    std::vector<char*> argv = Argv(copy);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A name without a slash is looked up in PATH. After a failed start the pid of -1 makes Wait()
    // return -1 at once and keeps Stop() from sending a signal.
    if (::posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess()
{
    if (_pid > 0 && !_ended) {
        ::kill(_pid, SIGKILL);
        ::waitpid(_pid, nullptr, 0);
    }
}

int ChildProcess::Wait()
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (_pid > 0 && !_ended) {
        int status = 0;
        // WNOHANG returns 0 while the child runs, which leaves room to check the deadline.
        const pid_t done = ::waitpid(_pid, &status, WNOHANG);
        if (done == _pid) {
            _ended = true;
            // A child ended by a signal has no exit code and counts as -1.
            _code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (Clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
            // _code still holds its initial -1 here.
            _ended = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return _code;
}

int ChildProcess::Stop()
{
    if (_pid > 0 && !_ended)
        ::kill(_pid, SIGTERM);
    return Wait();
}

std::string ChildProcess::Output(const std::vector<std::string>& args)
{
    std::string command;
    // Single quotes keep spaces and shell characters literal, so an argument must not contain a
    // single quote itself.
    for (const std::string& arg : args)
        command += "'" + arg + "' ";
    std::string output;
    if (FILE* pipe = ::popen((command + "2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}
