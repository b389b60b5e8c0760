#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

// The debug log: stderr, and a file when one is opened. Never throws.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(Level, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(Level level, std::string_view message);

    // Keeps the previous run's file as "<path>.1" (only a regular file is moved) and creates a
    // new one, never through a link; anything else at `path` leaves the log on stderr only. Lines
    // in the file begin with their UTC time; a file that reaches 4 MiB is kept as "<path>.1" and
    // started again.
    static void OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    // stderr output on or off (tests keep it quiet).
    static void SetEcho(bool echo);
    // Info lines reach stderr only when verbose; warnings and errors always do (while echoing).
    static void SetVerbose(bool verbose);
    // An extra receiver of every line (tests capture lines through it); empty removes it.
    static void SetSink(Sink sink);
};
