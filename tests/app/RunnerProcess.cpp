/*
 * Drives the game binary as a child process through a script on its standard input, and gathers
 * what it prints. Commands go down one pipe line by line and answers come back on another, while
 * errors are read from a file by path. A test can hold the conversation itself, or leave launch,
 * script, reading and exit to one call under a single time limit.
 */
#include "app/RunnerProcess.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Time left until the deadline, never negative: with 20 s allowed and 15 s spent reading, the wait
// that follows gets 5 s.
std::chrono::milliseconds Remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

} // namespace

RunnerProcess::RunnerProcess(const std::vector<std::string>& args, std::filesystem::path errorFile)
    : _errorFile(std::move(errorFile))
{
    std::vector<std::string> argv = { TUMBLESHOT_BINARY, "--headless", "--script", "-" };
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess::Options options;
    options.input = ChildProcess::Stream::Pipe();
    options.output = ChildProcess::Stream::Pipe();
    options.error = ChildProcess::Stream::File(_errorFile.string());
    _child = ChildProcess(argv, options);
}

bool RunnerProcess::Send(std::string_view line) { return _child.Write(std::string(line) + "\n"); }

void RunnerProcess::CloseInput() { _child.CloseInput(); }

std::optional<std::string> RunnerProcess::ReadLine(std::chrono::milliseconds timeout)
{
    return _child.ReadLine(timeout);
}

std::vector<std::string> RunnerProcess::ReadAll(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::vector<std::string> lines;
    // Each line gets only the time still left, so a slow trickle of output cannot stretch the
    // total; end of output and timeout both end the loop.
    while (auto line = ReadLine(Remaining(deadline)))
        lines.push_back(std::move(*line));
    return lines;
}

RunnerProcess::Exit RunnerProcess::Wait(std::chrono::milliseconds timeout) { return _child.Wait(timeout); }

void RunnerProcess::Kill() { _child.Signal(SIGKILL); }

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
    // Output is drained before the wait, as a child blocked on a full pipe could not exit.
    result.lines = process.ReadAll(Remaining(deadline));
    result.exit = process.Wait(Remaining(deadline));
    result.errors = process.Errors();
    return result;
}
