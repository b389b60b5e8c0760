#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// A program run by a test: standard input from /dev/null, standard output and error to files.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::filesystem::path& outputFile,
        const std::filesystem::path& errorFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return _pid; }
    // SIGTERM (SDL turns it into a window close), then the exit code; -1 when it did not exit.
    int Stop();
    // The exit code once the program ends by itself (killed after 20 s: -1).
    int Wait();

    // Runs a command to its end and returns its standard output.
    static std::string Output(const std::vector<std::string>& args);

private:
    pid_t _pid = -1;
    bool _ended = false;
    int _code = -1;
};
