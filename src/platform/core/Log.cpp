/*
 * Each message passes through one function, which sends it to stderr, then to the open file, then
 * to the sink, each with its own condition. One shared state holds the destinations and switches,
 * so settings apply to every later line. A file is started the same way when it is opened and when
 * it grows full: the old one is moved aside, then a new one is created. When that fails the file
 * pointer stays null and later lines skip the file.
 */
#include "platform/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// A helper that prints without end must not fill the disk: past this the file starts over, the
// full one kept as ".1" (bytes).
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// `file` is null while no file is open. `path` is kept so that a full file can be started again,
// and `written` counts the bytes since the current one began.
struct LogState {
    std::FILE* file = nullptr;
    std::filesystem::path path;
    std::size_t written = 0;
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

// "2027-01-04T19:36:31.123Z": UTC, so lines can be matched with the service's log.
std::string Stamp()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    // The date part is 19 characters, so the fraction starts at text + 19 and the whole stamp, 24
    // characters and a terminator, fits in 32.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

// Keeps the file at `path` as "<path>.1" (only a regular file is moved) and starts a new one,
// never through a link; the reason when it cannot.
std::FILE* StartFile(const std::filesystem::path& path, std::string& reason)
{
    std::filesystem::path previous = path;
    previous += ".1";
    struct stat info { };
    // lstat looks at a link itself, not its target, so a link stays in place and the exclusive
    // open below then fails on it. The rename replaces an earlier ".1".
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        ::rename(path.c_str(), previous.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "w") : nullptr;
    if (!file) {
        // The reason is taken before close(), which may change errno.
        reason = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
    }
    return file;
}

} // namespace

void Log::Info(std::string_view message) { Write(Level::Info, message); }
void Log::Warning(std::string_view message) { Write(Level::Warning, message); }
void Log::Error(std::string_view message) { Write(Level::Error, message); }

void Log::Write(Level level, std::string_view message)
{
    LogState& state = State();
    const int length = static_cast<int>(message.size());
    if (state.echo && (level != Level::Info || state.verbose))
        std::fprintf(stderr, "[%s] %.*s\n", Tag(level), length, message.data());
    if (state.file) {
        // fprintf returns a negative number on failure, which counts as no bytes below.
        const int wrote
            = std::fprintf(state.file, "%s [%s] %.*s\n", Stamp().c_str(), Tag(level), length, message.data());
        std::fflush(state.file);
        state.written += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
        // The check follows the write, so a line is never split and a file may pass the limit by
        // part of its last line.
        if (state.written >= kMaxFileBytes) {
            std::fclose(state.file);
            state.written = 0;
            std::string reason;
            state.file = StartFile(state.path, reason);
            if (!state.file && state.echo)
                std::fprintf(stderr, "[warning] Log / cannot start %s again: %s; the log goes to stderr only\n",
                    state.path.c_str(), reason.c_str());
        }
    }
    // The sink gets every level whatever the echo and verbose switches say, and the bare message
    // without stamp or tag.
    if (state.sink)
        state.sink(level, message);
}

void Log::OpenFile(const std::filesystem::path& path)
{
    CloseFile();
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::string reason;
    State().path = path;
    State().written = 0;
    State().file = StartFile(path, reason);
    // The file is null here, so this warning can reach only stderr and the sink.
    if (!State().file)
        Warning("Log.OpenFile() / cannot create " + path.string() + ": " + reason + "; the log goes to stderr only");
}

void Log::CloseFile()
{
    if (State().file)
        std::fclose(State().file);
    State().file = nullptr;
}

void Log::SetEcho(bool echo) { State().echo = echo; }
void Log::SetVerbose(bool verbose) { State().verbose = verbose; }
void Log::SetSink(Sink sink) { State().sink = std::move(sink); }
