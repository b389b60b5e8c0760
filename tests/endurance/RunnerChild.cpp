/*
 * Starts a program with its standard streams redirected and talks to it line by line. Send writes
 * to its stdin, and ReadLine collects its stdout in _buffer until a whole line is there. Kill just
 * signals; WaitKilled reaps the child and clears _pid, which tells the destructor that nothing is
 * left to end.
 */
#include "RunnerChild.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

RunnerChild::RunnerChild(const std::vector<std::string>& arguments, const std::filesystem::path& stderrFile)
{
    // A child that died must not take the test with it when a line is written to it.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2];
    int out[2];
    // Close-on-exec drops the original pipe ends in the child at execv; the copies dup2 makes lack
    // the flag and stay open as its standard streams.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    const int err = ::open(stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char*> argv;
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    _pid = fork();
    if (_pid == 0) {
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stdio buffers copied from the parent by fork.
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    if (err >= 0)
        ::close(err);
    if (_pid < 0)
        throw std::runtime_error("fork failed");
    _in = in[1];
    _out = out[0];
}

RunnerChild::~RunnerChild()
{
    if (_pid > 0) {
        Kill();
        WaitKilled();
    }
    if (_in >= 0)
        ::close(_in);
    if (_out >= 0)
        ::close(_out);
}

bool RunnerChild::Send(const std::string& line)
{
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may take part of the text, so the loop goes on from the first unsent byte.
        const ssize_t n = ::write(_in, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> RunnerChild::ReadLine(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole call, so output arriving in pieces cannot stretch the timeout.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // One read can bring several lines; the rest wait in _buffer and are returned by later
        // calls without touching the pipe.
        const auto newline = _buffer.find('\n');
        if (newline != std::string::npos) {
            std::string line = _buffer.substr(0, newline);
            _buffer.erase(0, newline + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p { _out, POLLIN, 0 };
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[65536];
        const ssize_t n = ::read(_out, chunk, sizeof chunk);
        // At end of output an unfinished last line stays in _buffer and is not returned.
        if (n <= 0)
            return std::nullopt;
        _buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

void RunnerChild::Kill()
{
    if (_pid > 0)
        ::kill(_pid, SIGKILL);
}

bool RunnerChild::WaitKilled()
{
    if (_pid <= 0)
        return false;
    int status = 0;
    while (waitpid(_pid, &status, 0) < 0 && errno == EINTR) { }
    // Once reaped, the pid may be reused by another process, so it is forgotten; a second call
    // returns false.
    _pid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}
