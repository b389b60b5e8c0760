/*
 * Checks behaviour tied to the PostgreSQL engine: where the password is read from, how pooled
 * connections survive a server restart, how often a statement is prepared, and that passwords stay
 * out of errors and logs. The tests work on the process-wide cluster, either through the fixture's
 * _dbUrl or through a new role and database with a password. Some drive the service as a child
 * process, others use PostgresDatabase and Store directly in the test process.
 */
#include "PostgresCluster.h"
#include "ServiceTest.h"

#include "store/PostgresDatabase.h"
#include "store/Store.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

using PostgresTest = ServiceTest;

// The same address is served twice, first while the password file does not exist and then with it
// in place, so the file is what makes the difference. Because PGPASSFILE names a file in the test
// folder, libpq does not fall back to the one in the home directory.
TEST_P(PostgresTest, ThePasswordComesFromThePasswordFileOnly)
{
    const std::string password = "pw-Secret-4711";
    _dbUrl = PostgresCluster::Shared(nullptr)->CreatePasswordDatabase("service_user", password);
    const std::string passFile = (_dir / "pgpass").string();
    const std::string home = "HOME=" + _dir.string();
    {
        // No password anywhere: the service cannot connect and says so.
        Subprocess refused(
            { TUMBLESHOT_SERVICE_BINARY, "serve", "--db", _dbUrl, "--secret-file", (_dir / "secret").string() },
            (_dir / "refused.log").string(), { home, "PGPASSFILE=" + passFile });
        // A line of output would mean that the service came up. It is then killed, so that Wait
        // does not hang on a running server.
        const auto line = refused.ReadLine(std::chrono::seconds(10));
        EXPECT_FALSE(line) << *line;
        if (line)
            refused.Signal(SIGKILL);
        EXPECT_NE(refused.Wait(), 0);
    }
    // The fields are host, port, database, user and password. The star matches any database, so
    // the generated name is not needed here.
    std::ofstream(passFile) << "127.0.0.1:" << PostgresCluster::Shared(nullptr)->Port()
                            << ":*:service_user:" << password << "\n";
    // libpq ignores a password file that group or others may access, so the mode must be narrowed
    // before the service starts.
    std::filesystem::permissions(passFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace);
    _service = SpawnService("2026-12-23T12:00:00Z", &_port, { home, "PGPASSFILE=" + passFile });
    ASSERT_TRUE(_service);
    EXPECT_EQ(Post("/api/v1/version", Json { { "app", Json { { "version", "1" } } } }).status, 200);
    EXPECT_EQ(StopService(), 0);
    std::stringstream log;
    log << std::ifstream(_dir / "service.log").rdbuf();
    // Finding the role name shows that the log was written and mentions the connection; without
    // that, the two absence checks below could pass on an empty log.
    EXPECT_NE(log.str().find("service_user"), std::string::npos);
    EXPECT_EQ(log.str().find(password), std::string::npos);
    EXPECT_EQ(log.str().find(kSecret), std::string::npos);
}

namespace {

Json StartReport(const std::string& user)
{
    return Json { { "token", user }, { "package", "com.test.game" }, { "score", 0 },
        { "RunTimePlatform", "LinuxPlayer" }, { "appVersion", "1.0.0" } };
}

// Every connection of the pool busy at once: each transaction waits inside until all are in.
void EveryConnectionAtOnce(PostgresDatabase& pool, int connections, std::int64_t firstKey)
{
    std::atomic<int> inside = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&, i] {
            // The flag lives outside the transaction body, so a thread counts once even if the
            // body runs again.
            bool arrived = false;
            try {
                pool.Transaction([&](Executor& tx) {
                    // The keys must differ: two open transactions inserting the same primary key
                    // would wait for each other.
                    tx.Execute("INSERT INTO t (k) VALUES ($1)", { firstKey + i });
                    if (!std::exchange(arrived, true))
                        ++inside;
                    // The deadline ends the wait if some thread never arrives, so the test fails
                    // instead of hanging.
                    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                    while (inside < connections && std::chrono::steady_clock::now() < deadline)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                });
            } catch (const DatabaseError& e) {
                ADD_FAILURE() << e.what();
                // A failed thread is counted too, which releases the others at once. The recorded
                // failure, not the count, then fails the test.
                if (!std::exchange(arrived, true))
                    ++inside;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(inside.load(), connections);
}

} // namespace

TEST_P(PostgresTest, ARestartedServerFailsNoRequestOnAPooledConnection)
{
    PostgresCluster* cluster = PostgresCluster::Shared(nullptr);
    constexpr int kPool = 4;
    PostgresDatabase pool(_dbUrl, kPool);
    // Pools of one: the call must use the connection that the restart left stale.
    PostgresDatabase writer(_dbUrl, 1);
    PostgresDatabase reader(_dbUrl, 1);
    PostgresDatabase transactor(_dbUrl, 1);
    pool.Execute("CREATE TABLE t (k BIGINT PRIMARY KEY)");
    // The base keeps the rounds apart: base 0 inserts keys 0 to 3, 100 and 200, and base 1000
    // inserts 1000 to 1003, 1100 and 1200. The first round also opens the connections that the
    // restart then breaks.
    const auto useEach = [&](std::int64_t base) {
        EveryConnectionAtOnce(pool, kPool, base);
        EXPECT_NO_THROW(writer.Execute("INSERT INTO t (k) VALUES ($1)", { base + 100 }));
        EXPECT_NO_THROW(reader.Execute("SELECT COUNT(*) FROM t"));
        EXPECT_NO_THROW(transactor.Transaction(
            [base](Executor& tx) { tx.Execute("INSERT INTO t (k) VALUES ($1)", { base + 200 }); }));
    };
    useEach(0);
    ASSERT_TRUE(cluster->Restart());
    useEach(1000);
    // Each round adds four rows through the pool, one through writer and one through transactor,
    // so 2 * (4 + 2) = 12 rows show that no insert was lost.
    EXPECT_EQ(reader.Execute("SELECT COUNT(*) FROM t").rows[0][0], std::to_string(2 * (kPool + 2)));

    // The service's own pool, through ranking writes of many players at once.
    const std::vector<Session> players = SeedSessions(24);
    StartService();
    const auto startAll = [&] {
        std::vector<std::thread> clients;
        // Capturing player by reference holds because it refers to an element of players, which
        // outlives the joined threads.
        for (const Session& player : players)
            clients.emplace_back([&] {
                const Reply r = PostTo(_port, "/api/v1/ranking/user/start", StartReport(player.userId), player.access);
                EXPECT_EQ(r.status, 200) << r.body.dump();
                EXPECT_EQ(r.body.value("reason", ""), "success");
            });
        for (auto& t : clients)
            t.join();
    };
    startAll();
    ASSERT_TRUE(cluster->Restart());
    startAll();
}

TEST_P(PostgresTest, AStatementIsPreparedOncePerConnection)
{
    // One connection means one session, and pg_prepared_statements lists only the current
    // session's statements. A count of 1 after three runs therefore shows that the statement was
    // reused.
    PostgresDatabase db(_dbUrl, 1);
    const std::string sql = "SELECT $1::text || 'x'";
    for (const char* value : { "a", "b", "c" })
        EXPECT_EQ(db.Execute(sql, { std::string(value) }).rows[0][0], std::string(value) + "x");
    EXPECT_EQ(db.Execute("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement = $1", { sql }).rows[0][0], "1");
}

TEST_P(PostgresTest, AKeywordAddressNeverShowsItsPassword)
{
    PostgresCluster* cluster = PostgresCluster::Shared(nullptr);
    const std::string password = "kw-Secret-0815";
    const std::string url = cluster->CreatePasswordDatabase("keyword_user", password);
    // The generated database name is what follows the last slash: an address ending in /t3 gives
    // dbname=t3.
    const std::string keywords = "host=127.0.0.1 port=" + std::to_string(cluster->Port())
        + " dbname=" + url.substr(url.rfind('/') + 1) + " user=keyword_user";
    {
        PostgresDatabase db(keywords + " password=" + password, 1);
        // The role must appear, so an empty description cannot pass the password check.
        EXPECT_NE(db.Describe().find("keyword_user"), std::string::npos) << db.Describe();
        EXPECT_EQ(db.Describe().find(password), std::string::npos) << db.Describe();
    }
    struct Case {
        std::string address;
        std::string secret;
    };
    // The wrong passwords contain the real one, so quoting them in a message would be noticed. The
    // second case breaks the address at a space, leaving 0815 as a stray word, and the third opens
    // a quote that is never closed.
    const Case kCases[] = {
        { keywords + " password=wrong-" + password, password },
        // libpq's own parse error would quote the piece after the space.
        { keywords + " password=kw-Secret 0815", "0815" },
        { keywords + " password='" + password, password },
        { "postgresql://keyword_user:wrong-" + password + "@127.0.0.1:" + std::to_string(cluster->Port()) + "/nothing",
            password },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.address);
        // Text written to stderr counts as a leak as well as the exception's message. GoogleTest
        // allows one capture at a time, so each pass must end its own before the next begins.
        testing::internal::CaptureStderr();
        try {
            Store::Open(c.address, 1);
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.secret), std::string::npos) << e.what();
        }
        try {
            PostgresDatabase(c.address, 1);
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(std::string(e.what()).find(c.secret), std::string::npos) << e.what();
        }
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find(c.secret), std::string::npos) << log;
    }
}

// Only one engine is listed, since these tests depend on a PostgreSQL server.
INSTANTIATE_TEST_SUITE_P(Engines, PostgresTest, testing::Values("postgresql"), EngineName);
