/*
 * Runs small system programs to check how child processes are started, fed, read and ended.
 * Arguments must arrive unchanged, pipes must carry lines until end of file, and output can go to
 * files instead. The child must inherit just the descriptors and environment meant for it. Waiting
 * has a deadline, and the result tells a normal exit, a signal and a timeout apart.
 */
#include "platform/core/ChildProcess.h"

#include "platform/storage/TempFolder.h"
#include "support/ReadText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace std::chrono_literals;

namespace {

// For a child that is both written to and read from. The other options keep their defaults.
ChildProcess::Options Pipes()
{
    ChildProcess::Options options;
    options.input = ChildProcess::Stream::Pipe();
    options.output = ChildProcess::Stream::Pipe();
    return options;
}

} // namespace

TEST(ChildProcess, WordsReachTheProgramWholeAndNeverThroughAShell)
{
    const std::string word = "a b;touch /tmp/never $(id) `id` | cat 'q' \"z\" > x\\";
    // printf repeats its format for each argument, so the word and the empty argument give the
    // word, '|', nothing and '|'. The second bar proves that the empty argument got through.
    EXPECT_EQ(ChildProcess::Output({ "printf", "%s|", word, "" }), word + "||");
    ChildProcess missing({ "/nonexistent/program" }, {});
    EXPECT_FALSE(missing.started());
    EXPECT_NE(missing.failure().find("cannot start /nonexistent/program"), std::string::npos) << missing.failure();
    // A program that can't start gives empty text, the same as one that prints nothing. Telling
    // them apart takes started() and failure().
    EXPECT_EQ(ChildProcess::Output({ "/nonexistent/program" }), "");
}

TEST(ChildProcess, PipesCarryLinesBothWaysAndFilesTakeTheRest)
{
    ChildProcess cat({ "cat" }, Pipes());
    ASSERT_TRUE(cat.started()) << cat.failure();
    ASSERT_TRUE(cat.Write("one\ntwo\nunfinished"));
    EXPECT_EQ(cat.ReadLine(5s), "one");
    EXPECT_EQ(cat.ReadLine(5s), "two");
    // cat sees end of file only now. It then exits, which is what releases the last line without a
    // newline and makes the following read return nothing.
    cat.CloseInput();
    EXPECT_EQ(cat.ReadLine(5s), "unfinished");
    EXPECT_EQ(cat.ReadLine(5s), std::nullopt);
    const ChildProcess::Exit exit = cat.Wait(5s);
    EXPECT_TRUE(exit.exited);
    EXPECT_EQ(exit.code, 0);
    // Writing to a child that has gone fails instead of raising SIGPIPE.
    ChildProcess gone({ "true" }, Pipes());
    // Waiting first makes sure the child has ended, so the write has no reader left.
    gone.Wait(5s);
    std::string big(1 << 20, 'x');
    EXPECT_FALSE(gone.Write(big));

    TempFolder folder;
    ChildProcess both({ "sh", "-c", "echo out; echo err >&2; exit 3" },
        ChildProcess::ToFiles((folder.Path() / "out").string(), (folder.Path() / "err").string()));
    EXPECT_EQ(both.Wait(5s).code, 3);
    EXPECT_EQ(ReadText(folder.Path() / "out"), "out\n");
    EXPECT_EQ(ReadText(folder.Path() / "err"), "err\n");
}

TEST(ChildProcess, TheChildGetsOnlyItsStreamsAndTheEnvironmentAsked)
{
    // Descriptors 0-2 and the one `ls` opens for the folder; nothing of this process.
    const std::string open = ChildProcess::Output({ "ls", "/proc/self/fd" });
    // Any descriptor leaked from this process would add a number to the list.
    EXPECT_EQ(open, "0\n1\n2\n3\n");

    setenv("TUMBLESHOT_CHILD_TEST_SECRET", "s3cret", 1);
    setenv("CHILD_TEST_KEPT", "kept", 1);
    ChildProcess::Options clean;
    clean.output = ChildProcess::Stream::Pipe();
    // This mode drops the TUMBLESHOT_ variables but keeps the rest, and an extra entry replaces an
    // inherited one of the same name. The plain Output call further down shows that the default
    // passes the setting on.
    clean.environment = ChildProcess::Environment::WithoutSettings;
    clean.extraEnvironment = { "CHILD_TEST_KEPT=replaced", "CHILD_TEST_ADDED=1" };
    ChildProcess env({ "env" }, clean);
    const std::string seen = env.ReadAll(5s);
    EXPECT_EQ(seen.find("TUMBLESHOT_"), std::string::npos) << seen;
    EXPECT_NE(seen.find("CHILD_TEST_KEPT=replaced\n"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("CHILD_TEST_KEPT=kept"), std::string::npos) << seen;
    EXPECT_NE(seen.find("CHILD_TEST_ADDED=1\n"), std::string::npos) << seen;
    EXPECT_NE(ChildProcess::Output({ "env" }).find("TUMBLESHOT_CHILD_TEST_SECRET=s3cret"), std::string::npos);
    // Both variables belong to this whole process, so they are removed before other tests start
    // children.
    unsetenv("TUMBLESHOT_CHILD_TEST_SECRET");
    unsetenv("CHILD_TEST_KEPT");
}

TEST(ChildProcess, AChildPastItsDeadlineIsKilled)
{
    ChildProcess sleeper({ "sleep", "30" }, {});
    ASSERT_TRUE(sleeper.started());
    EXPECT_FALSE(sleeper.Poll());
    // The sleep lasts far longer than 50 ms, so Wait itself has to kill the child. It reports both
    // the timeout and the SIGKILL.
    const ChildProcess::Exit late = sleeper.Wait(50ms);
    EXPECT_TRUE(late.timedOut);
    EXPECT_EQ(late.signal, SIGKILL);
    EXPECT_FALSE(sleeper.Signal(SIGTERM)) << "nothing left to signal";

    // Here the signal ends the child before the deadline, so the result names SIGTERM and isn't
    // marked as timed out.
    ChildProcess stopped({ "sleep", "30" }, {});
    EXPECT_TRUE(stopped.Signal(SIGTERM));
    const ChildProcess::Exit exit = stopped.Wait(5s);
    EXPECT_FALSE(exit.timedOut);
    EXPECT_EQ(exit.signal, SIGTERM);
}
