/*
 * Starts a child with posix_spawn and keeps the read end of a pipe joined to its stdout. ReadLine
 * and ReadAll share `_buffer`, so bytes read past one line are there for the next call. Wait
 * stores the exit status once, and Signal and the destructor look at `_waited` to know whether the
 * pid still belongs to the child.
 */
#include "Subprocess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Subprocess::Subprocess(
    const std::vector<std::string>& argv, const std::string& stderrPath, const std::vector<std::string>& extraEnv)
{
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of other spawned programs. The dup2 below clears the
    // flag on the child's stdout only.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!stderrPath.empty())
        posix_spawn_file_actions_addopen(
            &actions, STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env;
    // A variable given in `extraEnv` replaces the inherited one of the same name.
    auto overridden = [&extraEnv](const char* entry) {
        for (const auto& e : extraEnv) {
            // The '=' stays in the compared name, so "A=1" replaces "A=0" but leaves "AB=2" alone.
            const auto name = e.substr(0, e.find('=') + 1);
            if (std::string_view(entry).substr(0, name.size()) == name)
                return true;
        }
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e))
            env.push_back(*e);
    for (const auto& e : extraEnv)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    // The path is used as given, with no search through PATH.
    const int error = posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, reading would never reach end of file.
    close(pipeFds[1]);
    _stdout = pipeFds[0];
    // The destructor does not run when a constructor throws, so the read end is closed here.
    if (error != 0) {
        close(_stdout);
        throw std::runtime_error("cannot start " + argv[0]);
    }
}

Subprocess::~Subprocess()
{
    if (!_waited) {
        // The kill comes first, as Wait would otherwise block until the child ended by itself.
        kill(_pid, SIGKILL);
        Wait();
    }
    close(_stdout);
}

std::optional<std::string> Subprocess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (const auto nl = _buffer.find('\n'); nl != std::string::npos) {
            std::string line = _buffer.substr(0, nl);
            _buffer.erase(0, nl + 1);
            return line;
        }
        // Worked out anew in each round, so output arriving in small pieces cannot stretch the
        // timeout.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd p { _stdout, POLLIN, 0 };
        // A timeout or an interrupted poll goes back to the deadline check.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = read(_stdout, chunk, sizeof chunk);
        // At end of file this returns before the timeout; a last piece without a newline stays in
        // `_buffer` for ReadAll.
        if (n <= 0)
            return std::nullopt;
        _buffer.append(chunk, static_cast<size_t>(n));
    }
}

std::string Subprocess::ReadAll()
{
    char chunk[4096];
    for (ssize_t n; (n = read(_stdout, chunk, sizeof chunk)) > 0;)
        _buffer.append(chunk, static_cast<size_t>(n));
    std::string all = std::move(_buffer);
    _buffer.clear();
    return all;
}

void Subprocess::Signal(int signal)
{
    // Once the child is reaped, the system may give its pid to another process.
    if (!_waited)
        kill(_pid, signal);
}

int Subprocess::Wait()
{
    if (!_waited) {
        while (waitpid(_pid, &_status, 0) < 0 && errno == EINTR) { }
        _waited = true;
    }
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(_status))
        return 128 + WTERMSIG(_status);
    return WEXITSTATUS(_status);
}

int Subprocess::Run(const std::vector<std::string>& argv, std::string* out, const std::vector<std::string>& extraEnv)
{
    Subprocess child(argv, "", extraEnv);
    // Read before waiting: a child that filled the pipe would block and never exit.
    std::string all = child.ReadAll();
    if (out)
        *out = std::move(all);
    return child.Wait();
}
