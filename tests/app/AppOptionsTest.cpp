/*
 * Checks the command-line parser against two tables: argument lists it must accept, each with a
 * test on the options that come out, and argument lists it must refuse, each with its message.
 * Both tests walk their table row by row and pass the arguments through the local Parse helper,
 * which builds the argc and argv that AppOptions::Parse takes. A new case is a new row, with no
 * new test code. Some refused rows name real paths such as / and /dev/zero, so they need a
 * Unix-like file system.
 */
#include "AppOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Takes the list by value because argv needs writable characters and the program name goes in
// front; the caller's table row stays unchanged. A row { "--seed", "7" } arrives as argc 3.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error)
{
    args.insert(args.begin(), "tumbleshot");
    // Filled only after the insert: data() points into the strings, and a later change to `args`
    // could move them and leave these pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), error);
}

struct Accepted {
    std::vector<std::string> args;
    // Looks only at the fields its row is about; the row without arguments checks some of the
    // defaults.
    std::function<bool(const AppOptions&)> holds;
};

// When an option comes twice the last value wins, as the on-then-off row shows. The long seed is
// 2^64 - 1, the largest value 64 unsigned bits can hold.
const Accepted kAccepted[] = {
    { {}, [](const AppOptions& o) { return !o.headless && o.screenWidth == 0 && o.seed == 1 && !o.network; } },
    { { "--headless" },
        [](const AppOptions& o) { return o.headless && o.screenWidth == 1080 && o.screenHeight == 1920; } },
    { { "--headless", "--screen", "1536x2048" },
        [](const AppOptions& o) { return o.screenWidth == 1536 && o.screenHeight == 2048; } },
    { { "--screen", "540x960" }, [](const AppOptions& o) { return !o.headless && o.screenWidth == 540; } },
    { { "--autoplay", "--turns", "50", "--revive" },
        [](const AppOptions& o) { return o.autoplay && o.autoplayTurns == 50 && o.autoplayRevive; } },
    { { "--verbose", "-h", "--version" }, [](const AppOptions& o) { return o.verbose && o.help && o.version; } },
    { { "--help" }, [](const AppOptions& o) { return o.help; } },
    { { "--script", "-" }, [](const AppOptions& o) { return o.script == "-"; } },
    { { "--data-dir", "/tmp/x" }, [](const AppOptions& o) { return o.dataDir == "/tmp/x"; } },
    { { "--lang", "ko", "--platform", "android" },
        [](const AppOptions& o) { return o.language == "ko" && o.platform == "android"; } },
    { { "--seed", "18446744073709551615" }, [](const AppOptions& o) { return o.seed == 18446744073709551615ull; } },
    { { "--network", "off" }, [](const AppOptions& o) { return o.network == false; } },
    { { "--network", "on", "--network", "off" }, [](const AppOptions& o) { return o.network == false; } },
    { { "--service", "https://example.org" }, [](const AppOptions& o) { return o.service == "https://example.org"; } },
    { { "--now", "2026-01-02T03:04:05Z" }, [](const AppOptions& o) { return o.now == "2026-01-02T03:04:05Z"; } },
    { { "--turns", "0" }, [](const AppOptions& o) { return o.autoplayTurns == 0; } },
};

struct Refused {
    std::vector<std::string> args;
    // The whole message, compared for equality: a change of wording in the parser needs the same
    // change here.
    const char* error;
};

const Refused kRefused[] = {
    { { "--bogus" }, "unknown argument --bogus" },
    { { "--headless", "extra" }, "unknown argument extra" },
    { { "--seed" }, "--seed needs a value" },
    { { "--script" }, "--script needs a value" },
    { { "--script", "" }, "--script cannot read an empty name" },
    { { "--script", "/nonexistent/script" }, "--script cannot read /nonexistent/script" },
    { { "--script", "/" }, "--script wants a file, but / is a folder" },
    { { "--script", "/dev/zero" }, "--script wants a file, but /dev/zero is a device" },
    { { "--data-dir", "" }, "--data-dir wants a folder, got an empty name" },
    { { "--screen", "100" }, "--screen wants WIDTHxHEIGHT, got 100" },
    { { "--screen", "0x100" }, "--screen wants WIDTHxHEIGHT, got 0x100" },
    { { "--screen", "16385x100" }, "--screen wants WIDTHxHEIGHT, got 16385x100" },
    { { "--screen", "10x10y" }, "--screen wants WIDTHxHEIGHT, got 10x10y" },
    { { "--platform", "windows" }, "--platform wants android, iphone or linux, got windows" },
    { { "--seed", "-1" }, "--seed wants a number, got -1" },
    { { "--seed", "7a" }, "--seed wants a number, got 7a" },
    { { "--network", "maybe" }, "--network wants on or off, got maybe" },
    { { "--service", "ftp://x" }, "--service wants an http:// or https:// address, got ftp://x" },
    { { "--now", "yesterday" }, "--now wants a UTC time as YYYY-MM-DDTHH:MM:SSZ, got yesterday" },
    { { "--turns", "-3" }, "--turns wants a number, got -3" },
    { { "--turns", "x" }, "--turns wants a number, got x" },
    { { "--lang" }, "--lang needs a value" },
};

TEST(AppOptions, EveryOptionIsReadAsTheRunnerDocumentsIt)
{
    for (const Accepted& c : kAccepted) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::string error;
        const std::optional<AppOptions> options = Parse(c.args, error);
        // Stops on a refusal and prints the parser's message, since the next check dereferences
        // the options.
        ASSERT_TRUE(options) << error;
        EXPECT_TRUE(c.holds(*options));
        EXPECT_EQ(error, "");
    }
}

TEST(AppOptions, ABadArgumentIsRefusedWithItsMessage)
{
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
