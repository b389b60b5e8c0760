/*
 * Starts a child process for the tests, and forwards reads, signals and waiting to the
 * ChildProcess it owns, with one deadline far beyond a test's length for the calls that block.
 */
#include "Subprocess.h"

#include <stdexcept>

namespace {

// Longer than any test may run: the limit is ctest's.
constexpr std::chrono::minutes kNoDeadline { 30 };

} // namespace

Subprocess::Subprocess(
    const std::vector<std::string>& argv, const std::string& stderrPath, const std::vector<std::string>& extraEnv)
{
    ChildProcess::Options options;
    options.output = ChildProcess::Stream::Pipe();
    options.error = stderrPath.empty() ? ChildProcess::Stream::Inherit() : ChildProcess::Stream::Append(stderrPath);
    options.extraEnvironment = extraEnv;
    _child = ChildProcess(argv, options);
    // A child that did not start fails the constructor, so the other methods run only on a started
    // one.
    if (!_child.started())
        throw std::runtime_error(_child.failure());
}

std::optional<std::string> Subprocess::ReadLine(std::chrono::milliseconds timeout) { return _child.ReadLine(timeout); }

std::string Subprocess::ReadAll() { return _child.ReadAll(kNoDeadline); }

void Subprocess::Signal(int signal) { _child.Signal(signal); }

int Subprocess::Wait()
{
    const ChildProcess::Exit exit = _child.Wait(kNoDeadline);
    // Follows the shell's convention: a child ended by SIGKILL (9) gives 137.
    return exit.exited ? exit.code : 128 + exit.signal;
}

int Subprocess::Run(const std::vector<std::string>& argv, std::string* out, const std::vector<std::string>& extraEnv)
{
    Subprocess child(argv, "", extraEnv);
    // Output is drained before the wait: a child that fills the pipe would otherwise block on its
    // write and never exit.
    std::string all = child.ReadAll();
    if (out)
        *out = std::move(all);
    return child.Wait();
}
