#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A program started from its argument list, never through a shell (a first word without '/' is
// looked up in PATH). Each standard stream is /dev/null, the caller's own, a pipe held here, a
// file, or a descriptor the caller keeps; every other descriptor is closed in the child. A child
// still running when its ChildProcess goes is killed (SIGKILL) and reaped, unless detached.
class ChildProcess {
public:
    struct Stream {
        enum class Kind { Null, Inherit, Pipe, File, Append, Descriptor };
        Kind kind = Kind::Null;
        std::string path; // File (created 0600, emptied) and Append
        int descriptor = -1; // Descriptor: duplicated onto the stream, still the caller's

        static Stream Null() { return {}; }
        static Stream Inherit() { return { Kind::Inherit, {}, -1 }; }
        static Stream Pipe() { return { Kind::Pipe, {}, -1 }; }
        static Stream File(std::string path) { return { Kind::File, std::move(path), -1 }; }
        static Stream Append(std::string path) { return { Kind::Append, std::move(path), -1 }; }
        static Stream Descriptor(int fd) { return { Kind::Descriptor, {}, fd }; }
    };
    enum class Environment {
        Inherited,
        // Without the game's own settings (TUMBLESHOT_*), the client secret among them: for
        // programs that are not the game's.
        WithoutSettings,
    };
    struct Options {
        Stream input = Stream::Null();
        Stream output = Stream::Null();
        Stream error = Stream::Inherit();
        Environment environment = Environment::Inherited;
        std::vector<std::string> extraEnvironment; // NAME=VALUE, replacing an inherited NAME
    };
    struct Exit {
        bool exited = false;
        int code = -1; // when exited
        int signal = 0; // when ended by a signal
        bool timedOut = false; // still running at the deadline, then killed
    };

    // Standard input from /dev/null, standard output and error into files.
    static Options ToFiles(std::string output, std::string errors);

    ChildProcess() = default;
    ChildProcess(const std::vector<std::string>& args, const Options& options);
    ~ChildProcess();
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when it did not start, and once detached.
    bool started() const { return _pid > 0; }
    pid_t pid() const { return _pid; }
    // Why it did not start.
    const std::string& failure() const { return _failure; }

    // Writes all of `bytes` to the input pipe; false once the child no longer reads (no SIGPIPE).
    bool Write(std::string_view bytes);
    void CloseInput();
    // The next line of the output pipe without its newline; at its end the unfinished rest, then
    // nothing; nothing as well after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // The output pipe up to its end or the deadline.
    std::string ReadAll(std::chrono::milliseconds timeout);

    // False when there is no running child to signal.
    bool Signal(int signal);
    // The exit once the child has ended, without waiting.
    std::optional<Exit> Poll();
    // Waits for the end; at the deadline the child is killed and the exit says `timedOut`.
    Exit Wait(std::chrono::milliseconds timeout);
    // Hands the child to a thread of its own that reaps it, killing it after `grace` when given:
    // for a program that may outlive the caller's interest in it.
    void Detach(std::optional<std::chrono::milliseconds> grace);

    // Runs a tool to its end (killed at the deadline) for its answer: its standard output
    // whatever its exit status, empty when it cannot start; its errors go nowhere.
    static std::string Output(
        const std::vector<std::string>& args, std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    void Release();
    // Waits up to `timeoutMs` for output and takes what came; false when nothing did.
    bool ReadMore(int timeoutMs);
    std::optional<Exit> Reap(bool block);

    pid_t _pid = -1;
    int _input = -1;
    int _output = -1;
    bool _outputEnded = false;
    std::string _pending;
    std::optional<Exit> _exit;
    std::string _failure;
};
