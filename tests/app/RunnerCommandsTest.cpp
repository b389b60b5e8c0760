/*
 * Drives the real runner program through its script commands and checks what comes back: lines on
 * standard output, messages on the error stream, the exit code or signal, and the screenshot
 * files. Most tests hand a whole script to the fixture's Run and judge the finished result; two
 * start a RunnerProcess and write line by line, because the moment of each answer matters there.
 * Cases inside one test use different data folder names, so that no case starts from what an
 * earlier one saved.
 */
#include "app/PngImage.h"
#include "app/RunnerFixture.h"

#include <csignal>
#include <sys/stat.h>

namespace {

using RunnerCommands = RunnerFixture;
using Json = nlohmann::json;

// JSON types as the dump test tells them apart. Number also takes integers, while Integer refuses
// a value written with a fraction, such as 1.0.
enum class Kind { Integer, Number, Bool, String, StringOrNull, Array, Object, Pair };

struct FieldCase {
    const char* name;
    Kind kind;
};

// Every field a test may read from `dump`, with the type it must have.
const FieldCase kDumpFields[] = {
    { "frame", Kind::Integer },
    { "timeScale", Kind::Number },
    { "gui", Kind::StringOrNull },
    { "state", Kind::StringOrNull },
    { "turn", Kind::Integer },
    { "score", Kind::Integer },
    { "best", Kind::Integer },
    { "newRecord", Kind::Bool },
    { "ballCount", Kind::Integer },
    { "launch", Kind::Pair },
    { "bricks", Kind::Array },
    { "pickups", Kind::Array },
    { "ballsFlying", Kind::Integer },
    { "aiming", Kind::Bool },
    { "popup", Kind::StringOrNull },
    { "alerts", Kind::Array },
    { "fading", Kind::Bool },
    { "speedMode", Kind::Bool },
    { "powerMode", Kind::Bool },
    { "reviveCount", Kind::Integer },
    { "saved", Kind::Bool },
    { "labels", Kind::Object },
    { "buttons", Kind::Array },
};

bool HasKind(const Json& v, Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return v.is_number_integer();
    case Kind::Number:
        return v.is_number();
    case Kind::Bool:
        return v.is_boolean();
    case Kind::String:
        return v.is_string();
    case Kind::StringOrNull:
        return v.is_string() || v.is_null();
    case Kind::Array:
        return v.is_array();
    case Kind::Object:
        return v.is_object();
    case Kind::Pair:
        // The size is checked before the elements are indexed; a shorter array would be read past
        // its end.
        return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number();
    }
    // Reached only by a value outside the enumerators; each case above returns.
    return false;
}

} // namespace

TEST_F(RunnerCommands, FramesThenDumpPrintsOneJsonLineWithEveryField)
{
    const auto r = Run("frames 10\ndump\nquit\n");
    ASSERT_TRUE(ExitedCleanly(r)) << Describe(r);
    // Only `dump` writes to standard output, so three commands leave one line.
    ASSERT_EQ(r.lines.size(), 1u) << Describe(r);
    const Json dump = Parse(r.lines[0]);
    ASSERT_FALSE(dump.is_discarded()) << r.lines[0];
    // The -1 stands in when the field is absent, so a missing frame number fails here instead of
    // passing by chance.
    EXPECT_EQ(dump.value("frame", -1), 10);
    for (const FieldCase& field : kDumpFields) {
        SCOPED_TRACE(field.name);
        // Has to stop the test: indexing a const JSON object with a key it lacks is undefined.
        ASSERT_TRUE(dump.contains(field.name));
        EXPECT_TRUE(HasKind(dump[field.name], field.kind)) << dump[field.name].dump();
    }
    for (const auto& [name, text] : dump["labels"].items())
        EXPECT_TRUE(text.is_string()) << name;
    for (const Json& button : dump["buttons"])
        EXPECT_TRUE(button.is_string());
    // The title is up by frame 10 of a first start.
    EXPECT_EQ(dump["gui"], "TITLE");
}

TEST_F(RunnerCommands, ScreenshotWritesAPngOfTheScreenSize)
{
    struct ScreenCase {
        std::vector<std::string> args;
        std::uint32_t width, height;
    };
    const ScreenCase cases[] = {
        { {}, 1080, 1920 }, // the runner's default screen
        { { "--screen", "720x1280" }, 720, 1280 },
        { { "--screen", "1000x1000" }, 1000, 1000 },
    };
    for (const ScreenCase& c : cases) {
        // Serves as trace text, file name and data folder name at once, so the sizes must differ
        // between cases.
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
        SCOPED_TRACE(name);
        const auto file = Path(name + ".png");
        const auto r = Run("frames 5\nscreenshot " + file.string() + "\nquit\n", c.args, name);
        ASSERT_TRUE(ExitedCleanly(r)) << Describe(r);
        const auto header = PngImage::ReadHeader(file);
        ASSERT_TRUE(header.has_value()) << "no PNG at " << file;
        EXPECT_EQ(header->width, c.width);
        EXPECT_EQ(header->height, c.height);
        // A correct header proves only the first bytes; decoding also shows that the pixel data is
        // complete and readable.
        const auto image = PngImage::Load(file);
        ASSERT_TRUE(image.has_value()) << "the PNG does not decode";
        EXPECT_EQ(image->width(), static_cast<int>(c.width));
        EXPECT_EQ(image->height(), static_cast<int>(c.height));
    }
}

// The runner answers each line before the next is written: a test can hold a conversation with it.
TEST_F(RunnerCommands, CarriesOutEachLineAsItArrivesAndFlushesEachDump)
{
    // Started directly rather than through Run, which takes the whole script up front and could
    // not show that an answer arrives while the input is still open.
    RunnerProcess runner(Args(), Path("talk.stderr"));
    ASSERT_TRUE(runner.started());

    ASSERT_TRUE(runner.Send("frames 10"));
    ASSERT_TRUE(runner.Send("dump"));
    // Waits for the reply before anything else is sent. If the runner held its output back until
    // the end of the input, no line would come here.
    const auto first = runner.ReadLine();
    ASSERT_TRUE(first.has_value()) << "no reply to the first dump while the input stays open\n" << runner.Errors();
    EXPECT_EQ(Parse(*first).value("frame", -1), 10);

    ASSERT_TRUE(runner.Send("frames 5"));
    const auto file = Path("talk.png");
    ASSERT_TRUE(runner.Send("screenshot " + file.string()));
    ASSERT_TRUE(runner.Send("dump"));
    const auto second = runner.ReadLine();
    ASSERT_TRUE(second.has_value()) << runner.Errors();
    // The frame count carries on between commands: 10 + 5 = 15.
    EXPECT_EQ(Parse(*second).value("frame", -1), 15);
    // Lines run in order: the screenshot was written before the dump that followed it.
    EXPECT_TRUE(PngImage::ReadHeader(file).has_value());

    // `quit` ends the run at once, without waiting for the end of the input.
    ASSERT_TRUE(runner.Send("quit"));
    // Nothing may follow the second dump on standard output; both earlier lines have already been
    // taken by ReadLine.
    EXPECT_TRUE(runner.ReadAll().empty());
    const auto exit = runner.Wait();
    EXPECT_FALSE(exit.timedOut);
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0) << runner.Errors();
}

TEST_F(RunnerCommands, QuitOrTheEndOfTheScriptEndsNormally)
{
    struct EndCase {
        const char* script;
        // Lines expected on standard output, which equals the number of dumps that ran.
        std::size_t lines;
    };
    const EndCase cases[] = {
        { "frames 2\nquit\ndump\n", 0 }, // nothing after quit runs
        { "frames 2\ndump\n", 1 }, // the end of the input ends the run
        { "# a comment\n\nframes 1 # two\ndump\nquit\n", 1 },
    };
    int n = 0;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.script);
        // The counter gives each case its own data folder and error file: end0, end1, end2.
        const auto r = Run(c.script, {}, "end" + std::to_string(n++));
        EXPECT_TRUE(ExitedCleanly(r)) << Describe(r);
        EXPECT_EQ(r.lines.size(), c.lines) << Describe(r);
    }
}

// A failing line: a clear message naming the line, a non-zero exit, and nothing after it runs.
TEST_F(RunnerCommands, FailingCommandPrintsAnErrorAndExitsNonZero)
{
    struct FailCase {
        std::string command;
        std::string mentioned; // the message must say this
    };
    const std::string missingFolder = Path("no-such-folder").string() + "/shot.png";
    // As root a rename would put the picture in place of a device such as /dev/full.
    const std::string pipe = Path("pipe.png").string();
    // A named pipe is something other than a regular file that needs no special rights to create,
    // so the case works for an ordinary user too.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const FailCase cases[] = {
        { "jump 3", "unknown command" },
        { "frames ten", "frames" },
        { "frames", "frames" },
        { "frames -1", "frames" },
        { "until state=GameState_Nowhere max 5", "not reached" },
        { "until nosuchfield=1 max 5", "nosuchfield" },
        { "until state", "until" },
        { "until state=GameState_Wait max x", "max" },
        { "click _button_Nowhere", "_button_Nowhere" },
        { "shoot north", "shoot" },
        { "touch sideways 1 2", "touch" },
        { "mouse down 1", "mouse" },
        { "key home", "key" },
        { "screenshot", "screenshot" },
        { "screenshot " + missingFolder, "screenshot" },
        { "screenshot " + pipe, "screenshot" },
    };
    int n = 0;
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.command);
        const auto r = Run("frames 2\ndump\n" + c.command + "\ndump\nquit\n", {}, "fail" + std::to_string(n++));
        EXPECT_FALSE(r.exit.timedOut);
        EXPECT_TRUE(r.exit.exited) << Describe(r);
        EXPECT_NE(r.exit.code, 0) << Describe(r);
        // One line means the dump before the failing command ran and the one after it did not.
        EXPECT_EQ(r.lines.size(), 1u) << Describe(r);
        EXPECT_NE(r.errors.find("line 3"), std::string::npos) << Describe(r);
        EXPECT_NE(r.errors.find(c.mentioned), std::string::npos) << Describe(r);
    }
    struct stat info { };
    // lstat looks at the name itself without following a link, so this shows that the refused
    // screenshot left the pipe in place rather than replacing it with a picture.
    ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(RunnerCommands, BadCommandLineIsRefused)
{
    const std::vector<std::string> cases[] = {
        { "--screen", "0x0" },
        { "--screen", "wide" },
        { "--seed", "x" },
        { "--platform", "bsd" },
        { "--network", "maybe" },
        { "--bogus" },
    };
    int n = 0;
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front() + " " + args.back());
        // Args puts the fixture's own --data-dir and --network off first, so the `--network maybe`
        // case also shows that a repeated option is still checked.
        const auto r = Run("dump\nquit\n", args, "args" + std::to_string(n++));
        EXPECT_TRUE(r.exit.exited) << Describe(r);
        EXPECT_NE(r.exit.code, 0) << Describe(r);
        // The script asks for a dump, so no output means the runner refused the arguments before
        // it ran a single line.
        EXPECT_TRUE(r.lines.empty()) << Describe(r);
        // The message must name the offending option, which is the first word of each case.
        EXPECT_NE(r.errors.find(args.front()), std::string::npos) << Describe(r);
    }
}

// What would end silently (or never) is a clear error and exit code 2.
TEST_F(RunnerCommands, CommandLinesThatWouldRunNothingOrNeverEndExitWithCode2)
{
    const std::filesystem::path folder = Path("a-folder");
    std::filesystem::create_directories(folder);
    // Each pair holds the arguments and a piece of text the message must contain.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        { { "--data-dir", "" }, "--data-dir" },
        { { "--script", folder.string() }, "is a folder" },
        { { "--script", "/dev/zero" }, "is a device" },
        { { "--script", "" }, "--script" },
    };
    int n = 0;
    for (const auto& [args, said] : cases) {
        SCOPED_TRACE(args.front() + " '" + args.back() + "'");
        const auto r = Run("dump\nquit\n", args, "args2-" + std::to_string(n++));
        EXPECT_TRUE(r.exit.exited) << Describe(r);
        EXPECT_EQ(r.exit.code, 2) << Describe(r);
        // The dump script is supplied in these cases as well; no output shows that a bad --script
        // does not fall back to it.
        EXPECT_TRUE(r.lines.empty()) << Describe(r);
        EXPECT_NE(r.errors.find(said), std::string::npos) << Describe(r);
    }
    const auto r = Run("dump\n" + std::string(64 * 1024 + 1, 'x') + "\ndump\n", {}, "long-line");
    EXPECT_TRUE(r.exit.exited) << Describe(r);
    EXPECT_EQ(r.exit.code, 2) << Describe(r);
    EXPECT_EQ(r.lines.size(), 1u) << "the lines before it were run";
    EXPECT_NE(r.errors.find("script line 2: longer than 64 KiB"), std::string::npos) << Describe(r);
}

// `crash` ends the process as a kill would, even with more input waiting behind it.
TEST_F(RunnerCommands, CrashEndsTheProcessLikeAKill)
{
    RunnerProcess runner(Args(), Path("crash.stderr"));
    ASSERT_TRUE(runner.started());
    ASSERT_TRUE(runner.Send("frames 3"));
    ASSERT_TRUE(runner.Send("dump"));
    // Waiting for this answer makes sure the runner is up and has run its frames before the crash
    // is sent.
    ASSERT_TRUE(runner.ReadLine().has_value()) << runner.Errors();
    ASSERT_TRUE(runner.Send("crash"));
    // The result is ignored on purpose: whether the write succeeds depends on how soon the process
    // is gone.
    runner.Send("dump"); // may already meet a closed pipe
    // No answer may come from the dump queued behind the crash.
    EXPECT_TRUE(runner.ReadAll().empty());
    const auto exit = runner.Wait();
    EXPECT_FALSE(exit.timedOut);
    EXPECT_FALSE(exit.exited && exit.code == 0);
    // Death by SIGKILL and an exit with a non-zero code both count; what is ruled out is an exit
    // with code 0 or the end by another signal.
    EXPECT_TRUE(exit.signal == SIGKILL || (exit.exited && exit.code != 0))
        << "signal " << exit.signal << ", code " << exit.code;
}
