#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The headless game binary as a child process: script lines in through a pipe, dump lines out
// through another, its log (stderr) into a file. Ends the child with SIGKILL if it still runs.
class RunnerChild {
public:
    RunnerChild(const std::vector<std::string>& arguments, const std::filesystem::path& stderrFile);
    ~RunnerChild();
    RunnerChild(const RunnerChild&) = delete;
    RunnerChild& operator=(const RunnerChild&) = delete;

    bool Send(const std::string& line);
    // The next line of the child's output, or nothing after `timeoutMs` or when the child ended.
    std::optional<std::string> ReadLine(int timeoutMs);
    void Kill();
    // Waits for the child; true when SIGKILL ended it.
    bool WaitKilled();

private:
    pid_t _pid = -1;
    int _in = -1;
    int _out = -1;
    std::string _buffer;
};
