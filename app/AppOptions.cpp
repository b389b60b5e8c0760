#include "AppOptions.h"

#include "platform/core/Clock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"

#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

bool ParseSize(std::string_view text, int& width, int& height)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    return w.ec == std::errc() && h.ec == std::errc() && w.ptr == text.data() + x && h.ptr == text.data() + text.size()
        && width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

template <class T> bool ParseNumber(std::string_view text, T& value)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// A file or a pipe; a folder would run nothing and a device such as /dev/zero would never end.
bool ScriptIsReadable(const std::string& script, std::string& error)
{
    if (script == "-")
        return true;
    struct stat info { };
    if (script.empty() || ::stat(script.c_str(), &info) != 0) {
        error = "--script cannot read " + (script.empty() ? std::string("an empty name") : script);
        return false;
    }
    if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode))
        return true;
    error = "--script wants a file, but " + script + (S_ISDIR(info.st_mode) ? " is a folder" : " is a device");
    return false;
}

} // namespace

const char* AppOptions::Usage()
{
    return "usage: tumbleshot [--headless] [--script FILE|-] [--data-dir DIR] [--screen WxH] [--lang L]\n"
           "                  [--platform android|iphone|linux] [--seed N] [--network on|off]\n"
           "                  [--service URL] [--now YYYY-MM-DDTHH:MM:SSZ]\n"
           "                  [--autoplay [--turns N] [--revive]] [--replay FILE] [--verbose] [--help] [--version]\n";
}

const char* AppOptions::VersionLine() { return "tumbleshot " TUMBLESHOT_VERSION; }

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error)
{
    AppOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(arg) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--revive") {
            options.autoplayRevive = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--script") {
            if (!value(v))
                return std::nullopt;
            options.script = v;
            if (!ScriptIsReadable(options.script, error))
                return std::nullopt;
        } else if (arg == "--data-dir") {
            if (!value(v))
                return std::nullopt;
            if (v.empty()) {
                error = "--data-dir wants a folder, got an empty name";
                return std::nullopt;
            }
            options.dataDir = std::string(v);
        } else if (arg == "--screen") {
            if (!value(v))
                return std::nullopt;
            if (!ParseSize(v, options.screenWidth, options.screenHeight)) {
                error = "--screen wants WIDTHxHEIGHT, got " + std::string(v);
                return std::nullopt;
            }
        } else if (arg == "--lang") {
            if (!value(v))
                return std::nullopt;
            options.language = v;
        } else if (arg == "--platform") {
            if (!value(v))
                return std::nullopt;
            if (v != "android" && v != "iphone" && v != "linux") {
                error = "--platform wants android, iphone or linux, got " + std::string(v);
                return std::nullopt;
            }
            options.platform = v;
        } else if (arg == "--seed") {
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, options.seed)) {
                error = "--seed wants a number, got " + std::string(v);
                return std::nullopt;
            }
            options.seedGiven = true;
        } else if (arg == "--network") {
            if (!value(v))
                return std::nullopt;
            if (v != "on" && v != "off") {
                error = "--network wants on or off, got " + std::string(v);
                return std::nullopt;
            }
            options.network = v == "on";
        } else if (arg == "--service") {
            if (!value(v))
                return std::nullopt;
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--service wants an http:// or https:// address, got " + std::string(v);
                return std::nullopt;
            }
            options.service = v;
        } else if (arg == "--now") {
            if (!value(v))
                return std::nullopt;
            if (!Clock::ParseIso(v)) {
                error = "--now wants a UTC time as YYYY-MM-DDTHH:MM:SSZ, got " + std::string(v);
                return std::nullopt;
            }
            options.now = v;
        } else if (arg == "--replay") {
            if (!value(v))
                return std::nullopt;
            options.replay = v;
            options.headless = true;
        } else if (arg == "--turns") {
            if (!value(v))
                return std::nullopt;
            if (!ParseNumber(v, options.autoplayTurns) || options.autoplayTurns < 0) {
                error = "--turns wants a number, got " + std::string(v);
                return std::nullopt;
            }
        } else {
            error = "unknown argument " + std::string(arg);
            return std::nullopt;
        }
    }
    // The window's default follows the display; the headless screen is the UI's reference size.
    if (options.screenWidth == 0 && options.headless) {
        options.screenWidth = 1080;
        options.screenHeight = 1920;
    }
    return options;
}

void AppOptions::ApplyOnline() const
{
    // Headless frames wait this long (real milliseconds) for each request in flight.
    constexpr int kHeadlessReplyWait = 1000;
    // The command line wins over the environment, which wins over the settings file.
    if (!service.empty())
        setenv("TUMBLESHOT_SERVICE_URL", service.c_str(), 1);
    if (const auto start = Clock::ParseIso(now))
        Clock::SetStart(*start);
    else
        Clock::FollowSystem();
    HttpClient::SetFrameWait(headless ? kHeadlessReplyWait : 0);
}
