#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class GameSession;

// Carries out the headless runner's script, one line at a time as it arrives.
class ScriptRunner {
public:
    ScriptRunner(GameSession& session, std::ostream& out, std::ostream& err);

    static constexpr std::size_t kMaxLineBytes = 64 * 1024;

    // Runs every line of `in`; the exit code of the run (0, 1 after a failing command, 2 after a
    // line longer than kMaxLineBytes).
    int Run(std::istream& in);
    // One line; false when the run must stop (`quit`, a failure). `exitCode` says which.
    bool Execute(const std::string& line);
    int exitCode() const { return _exitCode; }

private:
    // The next line without its newline; false at the end of `in` or after a line too long.
    bool ReadLine(std::istream& in, std::string& line);
    bool Fail(const std::string& message);
    bool Frames(long count);
    bool Until(const std::string& rest);
    bool Touch(const std::string& rest, bool mouse);
    bool Shoot(const std::string& rest);
    bool Click(const std::string& rest);
    bool SignIn(const std::vector<std::string>& args);
    bool SignOut();
    bool Notification(const std::vector<std::string>& args);
    bool Page(const std::string& rest);

    GameSession& _session;
    std::ostream& _out;
    std::ostream& _err;
    int _lineNumber = 0;
    int _exitCode = 0;
};
