#pragma once

#include <iosfwd>
#include <string>

class GameSession;

// `--replay FILE`: plays the replay headless to its end and prints the dump the game ends on, or
// `{"error": REASON}` when the replay is refused. The exit code of the run.
class ReplayRun {
public:
    static int Run(GameSession& session, const std::string& file, std::ostream& out);
};
