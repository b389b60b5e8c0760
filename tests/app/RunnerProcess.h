#pragma once

#include "platform/core/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The real `tumbleshot --headless --script -` as a child process: its standard input and output
// are pipes held by the test, its standard error goes to a file (the game logs there freely, and
// an unread pipe would stall it).
class RunnerProcess {
public:
    using Exit = ChildProcess::Exit;
    struct Result {
        Exit exit;
        std::vector<std::string> lines; // standard output, one entry per line
        std::string errors; // standard error
    };

    static constexpr std::chrono::milliseconds kPatience { 20000 };

    // `args` follow `--headless --script -`.
    RunnerProcess(const std::vector<std::string>& args, std::filesystem::path errorFile);

    bool started() const { return _child.started(); }
    // Writes one command line; false once the child no longer reads.
    bool Send(std::string_view line);
    void CloseInput();
    // The next line of standard output, or nothing at its end or after `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = kPatience);
    // Every remaining line up to the end of standard output.
    std::vector<std::string> ReadAll(std::chrono::milliseconds timeout = kPatience);
    // Waits for the end of the child; kills it at the deadline.
    Exit Wait(std::chrono::milliseconds timeout = kPatience);
    // Ends it at once, as a crash would.
    void Kill();
    std::string Errors() const;

    // Sends the whole script, closes the input and collects everything.
    static Result Run(
        const std::vector<std::string>& args, const std::string& script, const std::filesystem::path& errorFile);

private:
    ChildProcess _child;
    std::filesystem::path _errorFile;
};
