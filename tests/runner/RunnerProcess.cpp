/*
 * Drives the runner binary as a child process: commands go down one pipe to its stdin, replies
 * come back through another from its stdout, and stderr goes to a file read on request. Send and
 * ReadLine carry a dialogue line by line, with bytes beyond the current line kept in _pending for
 * the next read. Run plays a whole script instead: write, close the input, read to the end, then
 * wait. The exit that Wait collects stays in _exit, which later calls and the destructor check so
 * that they do not wait for a reaped child again.
 */
#include "runner/RunnerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as no limit; past the deadline, a caller
// still gets one check that does not block.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Leaves -1 behind, so a second call cannot close a descriptor number that has since been reused.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

RunnerProcess::RunnerProcess(const std::vector<std::string>& args, std::filesystem::path errorFile)
    : _errorFile(std::move(errorFile))
{
    // A child that has ended must not take the test down with SIGPIPE on the next write.
    std::signal(SIGPIPE, SIG_IGN);

    int toChild[2];
    int fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }

    std::vector<std::string> argv = { TUMBLESHOT_BINARY, "--headless", "--script", "-" };
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers lead into argv's strings, so argv must stay unchanged until the spawn.
    std::vector<char*> argp;
    for (std::string& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, _errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int spawned = ::posix_spawn(&_pid, argp[0], &actions, nullptr, argp.data(), environ);
    // The parent then closes its copies of the child's ends: a write end of the output pipe still
    // open here would keep ReadLine from ever seeing end of file.
    posix_spawn_file_actions_destroy(&actions);

    ::close(toChild[0]);
    ::close(fromChild[1]);
    _input = toChild[1];
    _output = fromChild[0];
    if (spawned != 0) {
        _pid = -1;
        CloseFd(_input);
        CloseFd(_output);
    }
}

RunnerProcess::~RunnerProcess()
{
    CloseFd(_input);
    // Once _exit is set the pid is reaped and may belong to another process, so it must not be
    // signalled.
    if (_pid > 0 && !_exit) {
        ::kill(_pid, SIGKILL);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    CloseFd(_output);
}

bool RunnerProcess::Send(std::string_view line)
{
    if (_input < 0)
        return false;
    std::string text(line);
    text += '\n';
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text; a child that is gone gives an error here, hence
        // false.
        const ssize_t n = ::write(_input, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void RunnerProcess::CloseInput() { CloseFd(_input); }

std::optional<std::string> RunnerProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // If "a\nb" arrives in one read, this call returns "a" and keeps "b"; should the output
        // end there, the next call returns "b" and the one after it nullopt.
        if (const auto newline = _pending.find('\n'); newline != std::string::npos) {
            std::string line = _pending.substr(0, newline);
            _pending.erase(0, newline + 1);
            return line;
        }
        if (_outputEnded || _output < 0) {
            if (_pending.empty())
                return std::nullopt;
            return std::exchange(_pending, {});
        }
        pollfd watch { _output, POLLIN, 0 };
        const int ready = ::poll(&watch, 1, RemainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // On a timeout, an unfinished line stays in _pending for a later call.
        if (ready <= 0)
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::read(_output, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _outputEnded = true;
        else
            _pending.append(buffer, static_cast<std::size_t>(n));
    }
}

std::vector<std::string> RunnerProcess::ReadAll(std::chrono::milliseconds timeout)
{
    // One deadline covers all the lines, so a child that keeps printing cannot extend it.
    const auto deadline = Clock::now() + timeout;
    std::vector<std::string> lines;
    while (auto line = ReadLine(std::chrono::milliseconds(RemainingMs(deadline))))
        lines.push_back(std::move(*line));
    return lines;
}

RunnerProcess::Exit RunnerProcess::Wait(std::chrono::milliseconds timeout)
{
    if (_exit)
        return *_exit;
    Exit exit;
    if (_pid <= 0)
        return exit;
    const auto deadline = Clock::now() + timeout;
    int status = 0;
    for (;;) {
        // waitpid has no timeout of its own, hence the short polls.
        const pid_t done = ::waitpid(_pid, &status, WNOHANG);
        if (done == _pid)
            break;
        if (done < 0 && errno != EINTR)
            return exit;
        if (Clock::now() >= deadline) {
            exit.timedOut = true;
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(status)) {
        exit.exited = true;
        exit.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.signal = WTERMSIG(status);
    }
    _exit = exit;
    return exit;
}

std::string RunnerProcess::Errors() const
{
    std::ifstream file(_errorFile);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

RunnerProcess::Result RunnerProcess::Run(
    const std::vector<std::string>& args, const std::string& script, const std::filesystem::path& errorFile)
{
    RunnerProcess process(args, errorFile);
    Result result;
    if (!process.started()) {
        result.errors = "cannot start " TUMBLESHOT_BINARY;
        return result;
    }
    const auto deadline = Clock::now() + kPatience;
    // A script far below the pipe's capacity: it is all written before the child need read any.
    process.Send(script);
    process.CloseInput();
    // Reading comes before waiting: a child with more output than the pipe holds would block on
    // its write and not exit.
    result.lines = process.ReadAll(std::chrono::milliseconds(RemainingMs(deadline)));
    result.exit = process.Wait(std::chrono::milliseconds(RemainingMs(deadline)));
    result.errors = process.Errors();
    return result;
}
