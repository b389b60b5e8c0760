/*
 * Sends each message to up to three places in turn: stderr, the open file and the sink. The three
 * level methods only pick a level and go through Write(), which reads one shared state. The
 * setters and OpenFile() change that state between messages, and no lock guards it.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

struct LogState {
    std::FILE* file = nullptr;
    bool echo = true;
    bool verbose = false;
    Log::Sink sink;
};

LogState& State()
{
    static LogState state;
    return state;
}

const char* Tag(Log::Level level)
{
    switch (level) {
    case Log::Level::Info:
        return "info";
    case Log::Level::Warning:
        return "warning";
    case Log::Level::Error:
        return "error";
    }
    return "info";
}

} // namespace

void Log::Info(std::string_view message) { Write(Level::Info, message); }
void Log::Warning(std::string_view message) { Write(Level::Warning, message); }
void Log::Error(std::string_view message) { Write(Level::Error, message); }

void Log::Write(Level level, std::string_view message)
{
    LogState& state = State();
    // The view need not end in a null, so the length is passed as the precision, which printf
    // takes as an int.
    const int length = static_cast<int>(message.size());
    if (state.echo && (level != Level::Info || state.verbose))
        std::fprintf(stderr, "[%s] %.*s\n", Tag(level), length, message.data());
    // The file gets info lines even when stderr leaves them out.
    if (state.file) {
        std::fprintf(state.file, "[%s] %.*s\n", Tag(level), length, message.data());
        // Flushed per line, so the last lines survive if the process dies abruptly.
        std::fflush(state.file);
    }
    if (state.sink)
        state.sink(level, message);
}

void Log::OpenFile(const std::filesystem::path& path)
{
    CloseFile();
    std::error_code error;
    // The error is dropped here: if the folder is missing, the open below fails and reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    std::filesystem::path previous = path;
    previous += ".1";
    // Only a regular file is rotated; the new file is created afresh, never through a link.
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::rename(path.c_str(), previous.c_str());
    // O_EXCL fails if something is still at the path, such as a link or a file whose rename
    // failed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    State().file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!State().file) {
        // Saved first, because close() may change errno.
        const int reason = errno;
        if (fd >= 0)
            ::close(fd);
        // The file is null by now, so this warning reaches only stderr and the sink.
        Warning("Log.OpenFile() / cannot create " + path.string() + ": " + std::strerror(reason)
            + "; the log goes to stderr only");
    }
}

void Log::CloseFile()
{
    if (State().file)
        std::fclose(State().file);
    // Write() tests this pointer, and a second CloseFile() then does nothing.
    State().file = nullptr;
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetVerbose(bool verbose) { State().verbose = verbose; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
