#pragma once

#include "platform/core/ChildProcess.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// A child program run from its argument list (no shell), its stdout read through a pipe and its
// stderr written to a file (or shared with the tests' own when the path is empty): the platform's
// ChildProcess in the form the service tests use.
class Subprocess {
public:
    Subprocess(const std::vector<std::string>& argv, const std::string& stderrPath,
        const std::vector<std::string>& extraEnv = {});

    // The next stdout line, waiting at most `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Everything the child writes to stdout until it closes it.
    std::string ReadAll();
    void Signal(int signal);
    // The exit code, or 128 + the signal that ended the child.
    int Wait();
    int Pid() const { return _child.pid(); }

    // Runs to the end; returns the exit code and fills `out` with stdout.
    static int Run(const std::vector<std::string>& argv, std::string* out = nullptr,
        const std::vector<std::string>& extraEnv = {});

private:
    ChildProcess _child;
};
