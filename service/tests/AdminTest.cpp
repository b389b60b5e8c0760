/*
 * Runs the service binary as a child process and checks what an operator gets from it: exit
 * statuses, both output streams and the files or settings left behind. The command line tests work
 * in a fresh folder, either running a command to its end or starting the server, reading the line
 * it prints once it listens, then stopping it with SIGTERM. The admin tests go through the shared
 * service fixture and run once per database engine. Throughout, status 0 means success and 2 a
 * usage error.
 */
#include "ServiceTest.h"

#include "store/Store.h"

#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Keeps the two streams apart, so a test can tell a usage text printed as an answer from the same
// text printed as an error.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

// The service binary run to its end in `dir`, with both of its streams.
Outcome RunService(const fs::path& dir, std::vector<std::string> args)
{
    // `args` is taken by value because the binary's path has to go in front as the child's
    // argv[0].
    args.insert(args.begin(), TUMBLESHOT_SERVICE_BINARY);
    const fs::path errPath = dir / "stderr";
    Outcome outcome;
    {
        // Output is drained before waiting: a child blocked on a full pipe would never exit, and
        // the wait would never return. The inner scope ends the child object before its error file
        // is read.
        Subprocess child(args, errPath.string());
        outcome.out = child.ReadAll();
        outcome.status = child.Wait();
    }
    std::ifstream in(errPath);
    // Stream buffer iterators copy every character, blanks and newlines included. If the file
    // can't be opened, the text is simply empty.
    outcome.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return outcome;
}

// A fresh folder under the tests' working folder (the build tree), removed at the end.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::current_path() / "command-line-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the writable buffer and `_dir` can be
        // set only afterwards. When it fails, the assertion ends the setup, the test body is
        // skipped and `_dir` stays empty.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override
    {
        // The overload with an error code doesn't throw on a file system error, so a folder that
        // can't be removed doesn't fail the test.
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }
    // Replaces an earlier file of the same name, which lets a loop write one secret after another
    // to the same path.
    fs::path WriteSecret(const std::string& name, const std::string& text)
    {
        const fs::path path = _dir / name;
        // The temporary stream closes at the end of this statement, so the text is on file before
        // a child opens it.
        std::ofstream(path) << text;
        // `replace` sets exactly these bits, whatever the umask gave the new file.
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
        return path;
    }

    fs::path _dir;
};

} // namespace

TEST_F(CommandLineTest, HelpListsEveryCommandAndOption)
{
    const Outcome service = RunService(_dir, { "--help" });
    EXPECT_EQ(service.status, 0);
    for (const char* word : { "serve", "admin", "--version" })
        EXPECT_NE(service.out.find(word), std::string::npos) << word;

    const Outcome serve = RunService(_dir, { "serve", "--help" });
    EXPECT_EQ(serve.status, 0);
    for (const char* option : { "--listen HOST:PORT", "--db URL", "--secret-file FILE", "--public-url URL",
             "--config FILE", "--now ISO", "--analytics-days N", "--access-token-seconds N", "--sample-more-games" })
        EXPECT_NE(serve.out.find(option), std::string::npos) << option;

    // Matched as plain substrings, so spacing and brackets count. An entry that breaks off inside
    // a bracket leaves the rest of that usage line free to change.
    const char* const commands[] = { "version set VERSION [--force]", "notice add URL|--title TITLE",
        "notice remove ID", "notice list", "notice announce-update on|off [--force]", "ranking list [--week current",
        "backup get USER", "earlier set USER BEST DATE", "config set KEY VALUE", "config list", "push send USER TEXT",
        "analytics list", "account list", "account delete USER", "identity off|on", "moregames add NAME",
        "moregames remove NAME", "moregames list",
        "shop set ADID --activated N|TEXT [--notice TITLE TEXT] [--urgency N]" };
    // Help that was asked for goes to stdout with status 0. A bare `admin` is a usage error: the
    // same commands appear on stderr, stdout stays empty and the status is 2.
    const Outcome help = RunService(_dir, { "admin", "--help" });
    const Outcome bare = RunService(_dir, { "admin" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, "");
    for (const char* command : commands) {
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
        EXPECT_NE(bare.err.find(command), std::string::npos) << command;
    }

    const Outcome version = RunService(_dir, { "--version" });
    EXPECT_EQ(version.status, 0);
    // `rfind` with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(version.out.rfind("tumbleshot-service ", 0), 0u) << version.out;
    EXPECT_EQ(RunService(_dir, {}).status, 2);
}

TEST_F(CommandLineTest, SecretsShorterThan32CharactersAreRefused)
{
    struct Case {
        std::string text;
        bool listens;
    };
    // The lengths sit on both sides of the limit: 31 is refused, 32 accepted. The third text has
    // 35 characters, but only 31 without the blanks and newlines around them, so those must not
    // count towards the length.
    const Case cases[] = {
        { "NotLongEnough", false },
        { std::string(31, 'a'), false },
        { "  " + std::string(31, 'b') + "\n\n", false },
        { std::string(32, 'c'), true },
        { std::string(125, 'd') + "\n", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        const fs::path secret = WriteSecret("secret", c.text);
        Subprocess serve({ TUMBLESHOT_SERVICE_BINARY, "serve", "--db", "sqlite:" + (_dir / "s.db").string(),
                             "--secret-file", secret.string() },
            (_dir / "stderr").string());
        const auto line = serve.ReadLine(std::chrono::seconds(10));
        // A refused secret has to end the process before it prints its address, so no such line
        // arrives.
        EXPECT_EQ(line && line->rfind("listening http://", 0) == 0, c.listens);
        serve.Signal(SIGTERM);
        // A listening server must turn SIGTERM into a clean exit with 0; a refused start must
        // report a nonzero status.
        EXPECT_EQ(serve.Wait() == 0, c.listens);
        std::ifstream in(_dir / "stderr");
        const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!c.listens)
            EXPECT_NE(err.find("a client secret needs at least 32"), std::string::npos) << err;
        // The error may name the rule but not quote the secret. `substr` stops at the end of a
        // shorter text, so the 13-character one is searched for whole.
        EXPECT_EQ(err.find(c.text.substr(0, 20)), std::string::npos) << err;
    }

    // The secret made when none is given is long enough, and kept for its owner alone.
    Subprocess made({ TUMBLESHOT_SERVICE_BINARY, "serve", "--db", "sqlite:" + (_dir / "s.db").string() },
        (_dir / "stderr").string(), { "XDG_CONFIG_HOME=" + _dir.string() });
    ASSERT_TRUE(made.ReadLine(std::chrono::seconds(10)));
    made.Signal(SIGTERM);
    EXPECT_EQ(made.Wait(), 0);
    // XDG_CONFIG_HOME points into the test's folder, so the secret lands here and not in the
    // configuration of whoever runs the tests.
    const fs::path path = _dir / "tumbleshot-service" / "client-secret";
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    EXPECT_GE(text.size(), 32u);
    // The mask drops the set-id and sticky bits; what remains must equal owner read and write,
    // with nothing for group or others.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CommandLineTest, NoPasswordOfADatabaseAddressIsPrinted)
{
    const std::string password = "pw-Hunter-0815";
    const fs::path secret = WriteSecret("secret", std::string(40, 's'));
    // Nothing listens on port 1: every address fails, and its error is printed.
    const std::string addresses[] = {
        "postgresql://player:" + password + "@127.0.0.1:1/db",
        "postgres://player:" + password + "@127.0.0.1:1/db?sslmode=disable",
        "postgresql://127.0.0.1:1/db?user=player&password=" + password,
        "host=127.0.0.1 port=1 user=player password=" + password,
        "host=127.0.0.1 port=1 password = '" + password + " x'",
        "mysql://player:" + password + "@127.0.0.1:1/db",
    };
    for (const std::string& db : addresses) {
        // The first 12 characters end before the password in every form listed, so the trace
        // itself doesn't print it.
        SCOPED_TRACE(db.substr(0, 12));
        // Each address takes three paths to an error: an admin command that needs the database, a
        // bad option beside the address, and a server start.
        for (const auto& args : { std::vector<std::string> { "admin", "--db", db, "config", "list" },
                 std::vector<std::string> { "admin", "--db", db, "--bad-option" },
                 std::vector<std::string> { "serve", "--db", db, "--secret-file", secret.string() } }) {
            const Outcome run = RunService(_dir, args);
            EXPECT_NE(run.status, 0);
            // Without this, a run that printed nothing would pass the password checks below.
            EXPECT_FALSE(run.err.empty());
            EXPECT_EQ(run.err.find(password), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find(password), std::string::npos) << run.out;
        }
    }
}

TEST_F(CommandLineTest, AConfigFileHoldsTheOptionsAndAGivenOptionWins)
{
    const fs::path secret = WriteSecret("secret", std::string(40, 's'));
    const fs::path config = _dir / "serve.conf";
    // Covers the accepted forms in one file: a comment, an empty line, an indented name, `=` with
    // and without blanks around it, and a flag that takes no value.
    std::ofstream(config) << "# the operator's settings\n\n  listen = 127.0.0.1:0\n"
                          << "db = sqlite:" << (_dir / "s.db").string() << "\nsecret-file=" << secret.string()
                          << "\npublic-url = http://file.test\nsample-more-games\n";
    struct Case {
        std::vector<std::string> options;
        // The expected start of a picture's address, which shows whether the file's or the command
        // line's public URL was used.
        const char* pictures;
    };
    const Case cases[] = {
        { {}, "http://file.test/moregames/" },
        { { "--public-url", "http://option.test" }, "http://option.test/moregames/" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictures);
        std::vector<std::string> argv { TUMBLESHOT_SERVICE_BINARY, "serve", "--config", config.string() };
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        Subprocess serve(argv, (_dir / "stderr").string());
        const auto line = serve.ReadLine(std::chrono::seconds(10));
        ASSERT_TRUE(line && line->rfind("listening http://127.0.0.1:", 0) == 0);
        // The file asks for port 0, so the system picks a free one; it is read from behind the
        // last colon, as 40123 from a line ending in ":40123".
        httplib::Client client("127.0.0.1", std::stoi(line->substr(line->rfind(':') + 1)));
        const auto reply = client.Get("/api/v1/config", { { "x-velm-client-secret", std::string(40, 's') } });
        ASSERT_TRUE(reply);
        // Parsed twice because the value of MoreGames is itself a text holding JSON.
        const Json games = Json::parse(Json::parse(reply->body)["values"]["MoreGames"].get<std::string>());
        ASSERT_FALSE(games.empty());
        EXPECT_EQ(games[0]["En_ImageUrl"].get<std::string>().rfind(c.pictures, 0), 0u) << games.dump();
        serve.Signal(SIGTERM);
        EXPECT_EQ(serve.Wait(), 0);
    }

    // In turn: a value without `=`, a name written with its dashes, a config file naming another,
    // and an empty name.
    const std::string refused[]
        = { "listen 127.0.0.1:0\n", "--listen = 127.0.0.1:0\n", "config = other.conf\n", "= 1\n" };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        std::ofstream(_dir / "bad.conf") << "# fine\n" << text;
        const Outcome run = RunService(_dir, { "serve", "--config", (_dir / "bad.conf").string() });
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("bad.conf:2"), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunService(_dir, { "serve", "--config", (_dir / "none.conf").string() }).status, 2);
}

// A suite name of its own, so the engines given at the end of the file apply to these tests alone.
class AdminTest : public ServiceTest { };

TEST_P(AdminTest, ValuesTheGameCannotUseAreUsageErrorsAndStayUnstored)
{
    // Taken before the refused commands, so the comparison after them shows that no setting was
    // added or changed.
    const Json configBefore = Admin({ "config", "list" });
    const std::vector<std::string> refused[] = {
        { "version", "set", "banana" },
        { "version", "set", "1..2" },
        { "version", "set", "v1.2" },
        { "version", "set", "" },
        { "notice", "add", "ftp://x" },
        { "notice", "add", "javascript:alert(1)" },
        { "notice", "add", "//elsewhere.test/page" },
        { "notice", "add", "https://" },
        { "notice", "add", "/notice/1", "--link", "ftp://x" },
        { "notice", "add", "--title", "Hi", "--link", "file:///etc/passwd" },
        { "notice", "add", "--title", "Hi", "--link", "https://a.test/with space" },
        { "config", "set", "rate-limit", "-5" },
        { "config", "set", "rate-limit", "fast" },
        { "config", "set", "rate-limit", "nan" },
        { "config", "set", "rate-limit", "2x" },
        { "config", "set", "latest-version", "banana" },
        { "config", "set", "force-update", "yes" },
        { "config", "set", "identity", "1" },
        { "config", "set", "IsReviveFeature", "1" },
        { "config", "set", "IsBackUpFeature", "yes" },
        { "config", "set", "MoreGames", "{}" },
        { "config", "set", "MoreGames", "[1]" },
        { "config", "set", "MoreGames", "[{\"IsActive\":\"yes\"}]" },
        { "config", "set", "MoreGames", "[{\"TextureName\":7}]" },
        { "config", "set", "MoreGames", "not json" },
    };
    for (const auto& args : refused) {
        // Every entry has at least three words, so these indexes hold; a longer one also shows its
        // last word, often the part being refused.
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2] + (args.size() > 3 ? " " + args.back() : ""));
        EXPECT_EQ(AdminStatus(args), 2);
    }
    EXPECT_EQ(Admin({ "config", "list" }), configBefore);
    EXPECT_TRUE(Admin({ "notice", "list" }).empty());

    // The near neighbours of the refused values: "TRUE" passes where "1" and "yes" don't, and a
    // null TextureName or an unlisted key passes where the number 7 doesn't.
    const std::vector<std::string> accepted[] = {
        { "version", "set", "1.10.2", "--force" },
        { "config", "set", "rate-limit", "0" },
        { "config", "set", "rate-limit", "2.5" },
        { "config", "set", "IsReviveFeature", "TRUE" },
        { "config", "set", "MoreGames", "[{\"IsActive\":false,\"TextureName\":null,\"Other\":1}]" },
        { "notice", "add", "/notice/1", "--link", "http://a.test/x" },
        { "notice", "add", "--title", "Hi", "--link", "/notice/1" },
    };
    for (const auto& args : accepted) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
        EXPECT_EQ(AdminStatus(args), 0);
    }
    // The rate limit was set to 0 and then 2.5, so the later value must have replaced the earlier
    // one.
    EXPECT_EQ(Admin({ "config", "list" })["rate-limit"], "2.5");
    EXPECT_EQ(Admin({ "notice", "list" }).size(), 2u);
}

TEST_P(AdminTest, AStoredRateLimitBelowZeroKeepsTheDefaultLimit)
{
    // As a database written before admin checked its values holds it.
    Store::Open(_dbUrl, 1)->SetConfig(ConfigKey::RateLimit, "-5");
    // Started only after the value is stored; the temporary store that wrote it is already gone by
    // then.
    StartService();
    int limited = 0;
    for (int i = 0; i < 100; ++i)
        limited += Get("/api/v1/config").status == 429;
    // Asks only for some refusal with status 429, since how many of the 100 requests are refused
    // depends on how fast they run.
    EXPECT_GT(limited, 0);
    std::ifstream log(_dir / "service.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("rate-limit \"-5\" is not a number of at least 0"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Engines, AdminTest, testing::Values("sqlite", "postgresql"), EngineName);
