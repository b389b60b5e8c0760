/*
 * Turns the command line into one AppOptions value and later puts its online part in force. Parse
 * looks each argument up among the plain switches, then among the options that take a value, whose
 * `read` function checks and stores the argument after it; the first refusal ends parsing with a
 * message and no options. ApplyOnline is a separate, later step, since it changes state of the
 * whole process: an environment variable, the game's clock and the HTTP client's frame wait.
 */
#include "AppOptions.h"

#include "platform/core/Clock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"

#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

// Takes two whole numbers around the first 'x', each from 1 to 16384: "1080x1920" passes, "1080x",
// "0x5" and "10x20x30" fail. The outputs may already be overwritten when it fails, so they count
// only after true.
bool ParseSize(std::string_view text, int& width, int& height)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // pointers are compared too; without that "12ax7" would pass as 12 by 7.
    return w.ec == std::errc() && h.ec == std::errc() && w.ptr == text.data() + x && h.ptr == text.data() + text.size()
        && width > 0 && height > 0 && width <= 16384 && height <= 16384;
}

// The whole text must be one number that fits T: empty text, a leading space or '+', trailing
// letters and overflow all fail. An unsigned T also refuses "-1".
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
    // stat follows symbolic links, so a link is judged by what it points to.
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

// An option without a value sets its flag.
struct Switch {
    std::string_view name;
    // A pointer to member, so the constant table can name the field before there is an object;
    // Parse applies it to its own options.
    bool AppOptions::*flag;
};

const Switch kSwitches[] = {
    { "--headless", &AppOptions::headless },
    { "--autoplay", &AppOptions::autoplay },
    { "--revive", &AppOptions::autoplayRevive },
    { "--verbose", &AppOptions::verbose },
    { "--help", &AppOptions::help },
    { "-h", &AppOptions::help },
    { "--version", &AppOptions::version },
};

// An option with a value: `read` takes it into the options, or fails. A failure that says
// nothing itself is reported as "NAME wants WANTS, got VALUE".
struct ValueOption {
    std::string_view name;
    // May be null only where `read` cannot fail or fills `error` itself: Parse joins this text to
    // a string whenever `error` stays empty.
    const char* wants;
    bool (*read)(std::string_view value, AppOptions& options, std::string& error);
};

const ValueOption kValueOptions[] = {
    { "--script", nullptr,
        [](std::string_view v, AppOptions& o, std::string& error) {
            o.script = v;
            return ScriptIsReadable(o.script, error);
        } },
    { "--data-dir", nullptr,
        [](std::string_view v, AppOptions& o, std::string& error) {
            if (v.empty()) {
                error = "--data-dir wants a folder, got an empty name";
                return false;
            }
            o.dataDir = std::string(v);
            return true;
        } },
    { "--screen", "WIDTHxHEIGHT",
        [](std::string_view v, AppOptions& o, std::string&) { return ParseSize(v, o.screenWidth, o.screenHeight); } },
    { "--lang", nullptr,
        [](std::string_view v, AppOptions& o, std::string&) {
            o.language = v;
            return true;
        } },
    { "--platform", "android, iphone or linux",
        [](std::string_view v, AppOptions& o, std::string&) {
            if (v != "android" && v != "iphone" && v != "linux")
                return false;
            o.platform = v;
            return true;
        } },
    { "--seed", "a number",
        [](std::string_view v, AppOptions& o, std::string&) {
            // Lets a given `--seed 1` be told from the default seed of 1.
            o.seedGiven = true;
            return ParseNumber(v, o.seed);
        } },
    { "--network", "on or off",
        [](std::string_view v, AppOptions& o, std::string&) {
            if (v != "on" && v != "off")
                return false;
            o.network = v == "on";
            return true;
        } },
    { "--service", "an http:// or https:// address",
        [](std::string_view v, AppOptions& o, std::string&) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0)
                return false;
            o.service = v;
            return true;
        } },
    { "--now", "a UTC time as YYYY-MM-DDTHH:MM:SSZ",
        [](std::string_view v, AppOptions& o, std::string&) {
            // Only checks the text; ApplyOnline parses it again when the clock is set.
            if (!Clock::ParseIso(v))
                return false;
            o.now = v;
            return true;
        } },
    { "--replay", nullptr,
        [](std::string_view v, AppOptions& o, std::string&) {
            o.replay = v;
            o.headless = true;
            return true;
        } },
    { "--turns", "a number",
        [](std::string_view v, AppOptions& o, std::string&) {
            // A signed from_chars accepts a minus sign, so the range needs its own test; 0 is
            // allowed.
            return ParseNumber(v, o.autoplayTurns) && o.autoplayTurns >= 0;
        } },
};

// The array's length is deduced, so a new row needs no count kept beside it. Names must match
// exactly: "--seed=5" is an unknown argument.
template <class Option, std::size_t N> const Option* Find(const Option (&options)[N], std::string_view name)
{
    for (const Option& option : options)
        if (option.name == name)
            return &option;
    return nullptr;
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
        if (const Switch* option = Find(kSwitches, arg)) {
            options.*(option->flag) = true;
            continue;
        }
        const ValueOption* option = Find(kValueOptions, arg);
        if (!option) {
            error = "unknown argument " + std::string(arg);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        // Taken as the value whatever it looks like: `--lang --verbose` sets the language to
        // "--verbose". When an option is repeated, the last value stands.
        const std::string_view value = argv[++i];
        std::string refused;
        if (!option->read(value, options, refused)) {
            error = refused.empty() ? std::string(arg) + " wants " + option->wants + ", got " + std::string(value)
                                    : refused;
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
