/*
 * Starts a program with posix_spawn, exchanges text with it over pipes and collects its exit
 * status. The constructor turns each Stream into a spawn file action and keeps the parent's ends
 * of the input and output pipes; a start that fails leaves a reason and no process id. ReadLine
 * and ReadAll both draw on ReadMore, which fills the shared buffer `_pending`. Poll, Wait, Detach
 * and Release all collect the child through Reap, which stores the exit once, and that stored exit
 * guards against signalling a process id the system may have given away.
 */
#include "platform/core/ChildProcess.h"

#include "platform/core/Settings.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <thread>
#include <utility>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as "wait forever"; a deadline already past
// becomes a plain check.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Keeps the '=' so that a prefix match is exact: "PATH=/bin" gives "PATH=", which does not match
// "PATHS=x".
std::string NameOf(std::string_view variable) { return std::string(variable.substr(0, variable.find('=') + 1)); }

std::vector<std::string> EnvironmentFor(const ChildProcess::Options& options)
{
    std::vector<std::string> names;
    for (const std::string& extra : options.extraEnvironment)
        names.push_back(NameOf(extra));
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable(*entry);
        if (options.environment == ChildProcess::Environment::WithoutSettings
            && variable.rfind(Settings::kPrefix, 0) == 0)
            continue;
        bool replaced = false;
        for (const std::string& name : names)
            replaced = replaced || variable.rfind(name, 0) == 0;
        if (!replaced)
            environment.emplace_back(variable);
    }
    // Added after the filtering, so an extra variable reaches the child even if it carries the
    // settings prefix that was just stripped.
    environment.insert(environment.end(), options.extraEnvironment.begin(), options.extraEnvironment.end());
    return environment;
}

// Sets up one standard stream; `pipeEnds` receives the pipe when the stream is one, [0] the
// child's end, [1] ours.
bool AddStream(posix_spawn_file_actions_t& actions, const ChildProcess::Stream& stream, int target, int pipeEnds[2])
{
    using Kind = ChildProcess::Stream::Kind;
    switch (stream.kind) {
    case Kind::Null:
        return posix_spawn_file_actions_addopen(&actions, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0)
            == 0;
    case Kind::Inherit:
        return true;
    case Kind::File:
        return posix_spawn_file_actions_addopen(
                   &actions, target, stream.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
            == 0;
    case Kind::Append:
        return posix_spawn_file_actions_addopen(
                   &actions, target, stream.path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600)
            == 0;
    case Kind::Descriptor:
        // The duplicate is made in the child, so the caller's descriptor must stay open until the
        // spawn has returned.
        return posix_spawn_file_actions_adddup2(&actions, stream.descriptor, target) == 0;
    case Kind::Pipe: {
        int ends[2];
        // Close-on-exec keeps both ends from leaking into other programs started meanwhile. The
        // copy that dup2 puts on the standard stream does not carry the flag, so the child still
        // has it after exec.
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return false;
        // For standard input the child reads end 0; for the others it writes end 1.
        pipeEnds[0] = target == 0 ? ends[0] : ends[1];
        pipeEnds[1] = target == 0 ? ends[1] : ends[0];
        return posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], target) == 0;
    }
    }
    return false;
}

// `code` stays -1 for a child ended by a signal, and `signal` stays 0 for one that exited by
// itself.
ChildProcess::Exit ExitOf(int status)
{
    ChildProcess::Exit exit;
    if (WIFEXITED(status)) {
        exit.exited = true;
        exit.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        exit.signal = WTERMSIG(status);
    }
    return exit;
}

} // namespace

ChildProcess::Options ChildProcess::ToFiles(std::string output, std::string errors)
{
    Options options;
    options.output = Stream::File(std::move(output));
    options.error = Stream::File(std::move(errors));
    return options;
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, const Options& options)
{
    if (args.empty()) {
        _failure = "no program";
        return;
    }
    // The spawn call wants writable, null-terminated pointer arrays. They point into these
    // strings, so neither `words` nor `environment` may change until it has returned.
    std::vector<std::string> words = args;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = EnvironmentFor(options);
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int input[2] = { -1, -1 };
    int output[2] = { -1, -1 };
    int error[2] = { -1, -1 };
    // The child carries out the actions in the order they were added. Closing everything from
    // descriptor 3 up must come last, because the duplications before it still read from those
    // descriptors.
    const bool ready = AddStream(actions, options.input, STDIN_FILENO, input)
        && AddStream(actions, options.output, STDOUT_FILENO, output)
        && AddStream(actions, options.error, STDERR_FILENO, error)
        && posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0;
    int spawned = ready ? 0 : errno != 0 ? errno : EINVAL;
    // An error pipe would have nobody to read it: only the output pipe is read here.
    if (options.error.kind == Stream::Kind::Pipe)
        spawned = EINVAL;
    // The error comes back as the return value, not through errno, and is kept for the failure
    // text.
    if (spawned == 0)
        spawned = ::posix_spawnp(&_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The child's ends must be closed here. While the parent held the write end of the output
    // pipe, reading it would never reach the end.
    CloseFd(input[0]);
    CloseFd(output[0]);
    CloseFd(error[0]);
    CloseFd(error[1]);
    _input = input[1];
    _output = output[1];
    if (spawned != 0) {
        _pid = -1;
        _failure = "cannot start " + args[0] + ": " + std::strerror(spawned);
        CloseFd(_input);
        CloseFd(_output);
    }
}

ChildProcess::~ChildProcess() { Release(); }

ChildProcess::ChildProcess(ChildProcess&& other) noexcept { *this = std::move(other); }

// The child held so far is killed and reaped first. Taking the process id out of `other` keeps its
// destructor from killing the child that moved here.
ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        Release();
        _pid = std::exchange(other._pid, -1);
        _input = std::exchange(other._input, -1);
        _output = std::exchange(other._output, -1);
        _outputEnded = other._outputEnded;
        _pending = std::move(other._pending);
        _exit = std::exchange(other._exit, std::nullopt);
        _failure = std::move(other._failure);
    }
    return *this;
}

void ChildProcess::Release()
{
    CloseFd(_input);
    // A child already reaped is left alone, since its process id may belong to another process by
    // now. One killed here is waited for, so it does not stay behind as a zombie.
    if (_pid > 0 && !_exit) {
        ::kill(_pid, SIGKILL);
        Reap(true);
    }
    CloseFd(_output);
    _pid = -1;
}

bool ChildProcess::Write(std::string_view bytes)
{
    if (_input < 0)
        return false;
    // SIGPIPE is held back for this thread while writing, and one it raised is taken off again, so
    // a child that has gone only makes the write fail.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool written = true;
    bool broken = false;
    // A pipe may accept just part of the data, so the loop goes on from `done`. It blocks while
    // the pipe is full and the child is not reading.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(_input, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            broken = n < 0 && errno == EPIPE;
            written = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // If the caller had SIGPIPE blocked already, a pending one is left for the caller. The zero
    // timeout takes the signal without waiting for it.
    if (broken && !sigismember(&previous, SIGPIPE)) {
        const timespec now { 0, 0 };
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) { }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written;
}

void ChildProcess::CloseInput() { CloseFd(_input); }

// With "ab\ncd" buffered this returns "ab" and keeps "cd", which comes out once its newline
// arrives or the output ends. After a timeout the unfinished part stays buffered, so a later call
// loses nothing.
std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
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
        if (!ReadMore(RemainingMs(deadline)))
            return std::nullopt;
    }
}

// The result begins with whatever earlier ReadLine calls left in the buffer, and the buffer is
// empty afterwards.
std::string ChildProcess::ReadAll(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    while (!_outputEnded && _output >= 0 && ReadMore(RemainingMs(deadline))) { }
    return std::exchange(_pending, {});
}

// True also means that the end was found, so callers look at `_outputEnded` before asking again. A
// read error counts as the end.
bool ChildProcess::ReadMore(int timeoutMs)
{
    for (;;) {
        pollfd watch { _output, POLLIN, 0 };
        const int ready = ::poll(&watch, 1, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = ::read(_output, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _outputEnded = true;
        else
            _pending.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
}

bool ChildProcess::Signal(int signal)
{
    if (_pid <= 0 || _exit)
        return false;
    return ::kill(_pid, signal) == 0;
}

// The status can be fetched from the system just once, so it is stored and later calls return the
// stored copy. Without `block`, a child still running gives nothing.
std::optional<ChildProcess::Exit> ChildProcess::Reap(bool block)
{
    if (_exit || _pid <= 0)
        return _exit;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(_pid, &status, block ? 0 : WNOHANG);
        if (done == _pid)
            break;
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0) // not our child any more: nothing to learn of its end
            return _exit = Exit {};
        return std::nullopt;
    }
    return _exit = ExitOf(status);
}

std::optional<ChildProcess::Exit> ChildProcess::Poll() { return Reap(false); }

// Checks every 2 ms, and at least once even with a zero timeout, so a child that has already ended
// is not reported as timed out.
ChildProcess::Exit ChildProcess::Wait(std::chrono::milliseconds timeout)
{
    if (_pid <= 0 && !_exit)
        return Exit {};
    const auto deadline = Clock::now() + timeout;
    while (!Reap(false)) {
        if (Clock::now() >= deadline) {
            ::kill(_pid, SIGKILL);
            // The blocking Reap has a value here because the loop is entered only with an unreaped
            // child. The exit is stored again with `timedOut` set so that later calls see it too.
            Exit exit = *Reap(true);
            exit.timedOut = true;
            return *(_exit = exit);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return *_exit;
}

void ChildProcess::Detach(std::optional<std::chrono::milliseconds> grace)
{
    CloseFd(_input);
    CloseFd(_output);
    if (_pid <= 0 || _exit)
        return;
    // Moving the child into the thread leaves this object without a process id, so its destructor
    // does not kill it. The pipes were closed before, so the child sees the end of its input and
    // can no longer write to the output pipe.
    std::thread([child = std::move(*this), grace]() mutable {
        if (grace)
            child.Wait(*grace);
        else
            child.Reap(true);
    }).detach();
}

std::string ChildProcess::Output(const std::vector<std::string>& args, std::chrono::milliseconds timeout)
{
    Options options;
    options.output = Stream::Pipe();
    options.error = Stream::Null();
    ChildProcess child(args, options);
    // One deadline covers both steps: if reading takes 5 of 20 seconds, Wait gets the other 15.
    // Reading comes first because a child facing a full pipe would block and not end.
    const auto deadline = Clock::now() + timeout;
    std::string text = child.ReadAll(timeout);
    child.Wait(std::chrono::milliseconds(RemainingMs(deadline)));
    return text;
}
