#include "ServiceTest.h"

#include "store/DatabaseAddress.h"
#include "store/PostgresDatabase.h"
#include "store/Schema.h"
#include "store/SqliteDatabase.h"
#include "store/Store.h"

#include <algorithm>
#include <sys/stat.h>
#include <thread>

using StoreTest = ServiceTest;

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Database> RawDatabase(const std::string& engine, const std::string& url)
{
    if (engine == "sqlite")
        return std::make_unique<SqliteDatabase>(url.substr(7));
    return std::make_unique<PostgresDatabase>(url, 1);
}

std::vector<SqlRow> Keys(Database& db) { return db.Execute("SELECT k FROM t ORDER BY k").rows; }

SqlRow Key(int k) { return SqlRow { std::to_string(k) }; }

} // namespace

TEST_P(StoreTest, MigrationsRunOnceAndANewerSchemaIsRefused)
{
    {
        const auto store = Store::Open(_dbUrl, 1);
        store->SetConfig(ConfigKey::LatestVersion, "3.1");
    }
    const auto reopened = Store::Open(_dbUrl, 1);
    EXPECT_EQ(reopened->Config(ConfigKey::LatestVersion), std::optional<std::string>("3.1"));
    Admin({ "config", "set", "latest-version", "3.2" });
    EXPECT_EQ(reopened->Config(ConfigKey::LatestVersion), std::optional<std::string>("3.2"));

    // A database written by a newer program is left alone.
    const std::unique_ptr<Database> raw = RawDatabase(GetParam(), _dbUrl);
    EXPECT_EQ(raw->Execute("SELECT COUNT(*) FROM schema_version").rows[0][0], std::to_string(Schema::NewestVersion()));
    raw->Execute("INSERT INTO schema_version (version, applied_at) VALUES (99, 'later')");
    EXPECT_THROW(Store::Open(_dbUrl, 1), DatabaseError);
}

TEST_P(StoreTest, ADatabaseOfAnEarlierVersionGainsNoticePages)
{
    const std::unique_ptr<Database> raw = RawDatabase(GetParam(), _dbUrl);
    // The database as version 2 left it, with a notice of its own address.
    Store::Open(_dbUrl, 1)->AddNotice(
        NoticeRecord { 0, "https://pages.test/1", {}, "square", 0, 0, 0, 0, {}, {}, "" }, "then");
    raw->Execute("ALTER TABLE notice DROP COLUMN title");
    raw->Execute("ALTER TABLE notice DROP COLUMN body");
    raw->Execute("DROP TABLE moregames_picture");
    raw->Execute("DROP TABLE account_subject");
    raw->Execute("DROP TABLE federation_flow");
    raw->Execute("DROP TABLE ranking_best");
    raw->Execute("DROP TABLE ranking_band");
    raw->Execute("DELETE FROM schema_version WHERE version >= 3");

    const auto store = Store::Open(_dbUrl, 1);
    NoticeRecord page;
    page.title = "New";
    page.body = "text";
    const std::int64_t id = store->AddNotice(page, "now");
    const std::vector<NoticeRecord> notices = store->Notices();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].url, "https://pages.test/1");
    EXPECT_EQ(notices[0].title, std::nullopt);
    EXPECT_EQ(notices[1].url, "/notice/" + std::to_string(id));
    EXPECT_EQ(store->Notice(id)->body, "text");
}

TEST_P(StoreTest, ADatabaseOfAnEarlierVersionRanksItsReports)
{
    const auto play = [](Store& store, const std::string& user, std::int64_t score, const std::string& week) {
        RankingReport report { user, "com.test.game", 0, {}, {}, week, "2026-12-23T12:00:00Z" };
        store.AddRankingStart(report);
        report.score = score;
        report.at = "2026-12-23T12:00:" + std::to_string(10 + score % 50) + "Z";
        return store.AddRankingEnd(report);
    };
    const std::vector<std::tuple<std::string, std::int64_t, std::string>> reports { { "ann", 12, "2026-12-21" },
        { "ann", 30, "2026-12-21" }, { "ann", 9, "2026-12-21" }, { "ben", 30, "2026-12-21" },
        { "cat", 31, "2026-12-21" }, { "dan", 2, "2026-12-21" }, { "ann", 4, "2026-12-28" } };
    {
        const auto store = Store::Open(_dbUrl, 1);
        for (const auto& [user, score, week] : reports)
            ASSERT_EQ(play(*store, user, score, week), RankingEndOutcome::Paired);
    }
    // The database as version 5 left it: reports, no bests.
    const std::unique_ptr<Database> raw = RawDatabase(GetParam(), _dbUrl);
    raw->Execute("DROP TABLE ranking_best");
    raw->Execute("DROP TABLE ranking_band");
    raw->Execute("DELETE FROM schema_version WHERE version >= 6");

    const auto store = Store::Open(_dbUrl, 1);
    const auto ranks = [&](const std::string& week) {
        std::vector<std::tuple<int, std::string, std::int64_t>> list;
        for (const RankRow& r : store->Ranking(week))
            list.emplace_back(r.rank, r.userId, r.best);
        return list;
    };
    using Ranks = std::vector<std::tuple<int, std::string, std::int64_t>>;
    EXPECT_EQ(ranks("2026-12-21"), (Ranks { { 1, "cat", 31 }, { 2, "ann", 30 }, { 2, "ben", 30 }, { 4, "dan", 2 } }));
    EXPECT_EQ(ranks("2026-12-28"), (Ranks { { 1, "ann", 4 } }));
    EXPECT_EQ(store->RankedPlayers("2026-12-21"), 4);
    EXPECT_EQ(store->RankOf("2026-12-21", "dan")->rank, 4);
    // The first time the best was reached is kept.
    EXPECT_EQ(raw->Execute("SELECT at FROM ranking_best WHERE user_id = 'ann' AND week = '2026-12-21'").rows,
        (std::vector<SqlRow> { { "2026-12-23T12:00:40Z" } }));
    // Reports after the migration move the filled bands.
    ASSERT_EQ(play(*store, "dan", 33, "2026-12-21"), RankingEndOutcome::Paired);
    EXPECT_EQ(ranks("2026-12-21"), (Ranks { { 1, "dan", 33 }, { 2, "cat", 31 }, { 3, "ann", 30 }, { 3, "ben", 30 } }));
    EXPECT_EQ(store->RankOf("2026-12-21", "ben")->rank, 3);
    EXPECT_EQ(store->RankedPlayers("2026-12-21"), 4);
    // A player counted by the migration leaves the count with the account.
    ASSERT_TRUE(store->AddAccount(Account { "cat", "cat", "salt", "hash", {} }, "then"));
    ASSERT_TRUE(store->DeleteAccount("cat"));
    EXPECT_EQ(store->RankedPlayers("2026-12-21"), 3);
    EXPECT_EQ(store->RankOf("2026-12-21", "ben")->rank, 2);
}

TEST(SqliteDatabase, AFailingWriteUndoesOnlyItselfAmongConcurrentOnes)
{
    char pattern[] = "/tmp/tumbleshot-sqlite-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    {
        SqliteDatabase db((dir / "t.db").string());
        db.Execute("CREATE TABLE t (k INTEGER PRIMARY KEY)");
        constexpr int kWriters = 16;
        std::atomic<int> failed = 0;
        std::vector<std::thread> writers;
        // Every key is written twice at once: one of each pair must fail, its twin must stay.
        for (int i = 0; i < kWriters * 2; ++i)
            writers.emplace_back([&db, &failed, i] {
                // An exception that left the thread's function would end the whole test program.
                try {
                    // Threads 6 and 7 both insert key 3, so 32 threads share 16 keys.
                    db.Execute("INSERT INTO t (k) VALUES ($1)", { static_cast<std::int64_t>(i / 2) });
                } catch (const DatabaseError&) {
                    ++failed;
                }
            });
        for (auto& w : writers)
            w.join();
        EXPECT_EQ(failed.load(), kWriters);
        EXPECT_EQ(db.Execute("SELECT COUNT(*) FROM t").rows[0][0], std::to_string(kWriters));
        // A fresh key still goes in afterwards, so the failures have not left the connection
        // unusable.
        EXPECT_EQ(db.Execute("INSERT INTO t (k) VALUES ($1)", { std::int64_t { 1000 } }).affected, 1);
    }
    std::filesystem::remove_all(dir);
}

TEST_P(StoreTest, ATransactionCommitsAllOfItsStatementsOrNone)
{
    Store::Open(_dbUrl, 1);
    const std::unique_ptr<Database> db = RawDatabase(GetParam(), _dbUrl);
    db->Execute("CREATE TABLE t (k INTEGER PRIMARY KEY)");
    const std::string insert = "INSERT INTO t (k) VALUES ($1)";
    std::vector<SqlRow> seen;
    db->Transaction([&](Executor& tx) {
        tx.Execute(insert, { std::int64_t { 1 } });
        seen = tx.Execute("SELECT k FROM t ORDER BY k").rows;
        tx.Execute(insert, { std::int64_t { 2 } });
    });
    EXPECT_EQ(seen, std::vector<SqlRow> { Key(1) }) << "a transaction reads its own writes";
    // A failing statement undoes the ones before it; so does the caller's own exception.
    EXPECT_THROW(db->Transaction([&](Executor& tx) {
        tx.Execute(insert, { std::int64_t { 3 } });
        tx.Execute(insert, { std::int64_t { 1 } });
    }),
        DatabaseError);
    EXPECT_THROW(db->Transaction([&](Executor& tx) {
        tx.Execute(insert, { std::int64_t { 4 } });
        throw std::runtime_error("the caller's");
    }),
        std::runtime_error);
    EXPECT_EQ(Keys(*db), (std::vector<SqlRow> { Key(1), Key(2) }));
    db->Transaction([&](Executor& tx) { tx.Execute(insert, { std::int64_t { 5 } }); });
    EXPECT_EQ(Keys(*db), (std::vector<SqlRow> { Key(1), Key(2), Key(5) }));
}

TEST_P(StoreTest, ParallelSigninAttemptsGetExactlyTheLimit)
{
    const auto store = Store::Open(_dbUrl, 8);
    constexpr int kLimit = 5;
    std::atomic<int> granted = 0;
    std::vector<std::thread> crowd;
    for (int i = 0; i < 200; ++i)
        crowd.emplace_back([&] {
            if (store->ReserveSigninAttempt("crowded", 1000, 100, kLimit))
                ++granted;
        });
    for (auto& t : crowd)
        t.join();
    EXPECT_EQ(granted.load(), kLimit);
    EXPECT_FALSE(store->ReserveSigninAttempt("crowded", 1001, 100, kLimit));
    // Another name, or a later window, starts afresh; a released attempt no longer counts.
    EXPECT_TRUE(store->ReserveSigninAttempt("other", 1001, 100, kLimit));
    std::vector<std::int64_t> later;
    for (int i = 0; i < kLimit; ++i)
        later.push_back(store->ReserveSigninAttempt("crowded", 2000, 1500, kLimit).value_or(0));
    EXPECT_EQ(std::count(later.begin(), later.end(), 0), 0);
    EXPECT_FALSE(store->ReserveSigninAttempt("crowded", 2000, 1500, kLimit));
    store->ReleaseSigninAttempt(later.back());
    EXPECT_TRUE(store->ReserveSigninAttempt("crowded", 2000, 1500, kLimit));
}

TEST(SqliteDatabase, TheFileAndItsSideFilesAreTheOwnersOnly)
{
    char pattern[] = "/tmp/tumbleshot-sqlite-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
    const fs::perms ownerFile = fs::perms::owner_read | fs::perms::owner_write;
    const fs::path made = dir / "made" / "here";
    {
        SqliteDatabase db((made / "t.db").string());
        db.Execute("CREATE TABLE t (k INTEGER)");
        db.Execute("INSERT INTO t (k) VALUES (1)");
        EXPECT_EQ(mode(made), fs::perms::owner_all);
        for (const char* suffix : { "", "-wal", "-shm" }) {
            SCOPED_TRACE(suffix);
            ASSERT_TRUE(fs::exists(made / (std::string("t.db") + suffix)));
            EXPECT_EQ(mode(made / (std::string("t.db") + suffix)), ownerFile);
        }
    }
    // A folder of the operator's own that others can read is left as it is, with a warning.
    const fs::path open = dir / "open";
    fs::create_directory(open);
    const fs::perms openMode = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
        | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(open, openMode, fs::perm_options::replace);
    testing::internal::CaptureStderr();
    {
        SqliteDatabase db((open / "t.db").string());
        db.Execute("CREATE TABLE t (k INTEGER)");
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("warning: the database folder " + open.string() + " is open to other users (mode 0755)"),
        std::string::npos)
        << log;
    EXPECT_EQ(mode(open), openMode);
    EXPECT_EQ(mode(open / "t.db"), ownerFile);
    fs::remove_all(dir);
}

TEST(DatabaseAddress, APasswordIsNeverPrinted)
{
    struct Case {
        const char* address;
        const char* printed;
    };
    const Case kCases[] = {
        { "postgresql://user:Pw-Secret@host:5432/db", "postgresql://user:***@host:5432/db" },
        { "postgres://user:Pw@Secret@host/db", "postgres://user:***@host/db" },
        { "postgresql://user@host/db?sslmode=require&password=Pw-Secret&x=1",
            "postgresql://user@host/db?sslmode=require&password=***&x=1" },
        { "host=h password=Pw-Secret dbname=d", "host=h password=*** dbname=d" },
        { "host=h password = 'Pw \\' Secret' dbname=d", "host=h password = *** dbname=d" },
        { "PASSWORD=Pw-Secret host=h", "PASSWORD=*** host=h" },
        { "postgresql:///db?host=/tmp&user=u", "postgresql:///db?host=/tmp&user=u" },
        { "sqlite:/var/lib/passwords.db", "sqlite:/var/lib/passwords.db" },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(DatabaseAddress::Redacted(c.address), c.printed);
        EXPECT_EQ(DatabaseAddress::HasPassword(c.address), std::string(c.address) != c.printed);
    }
    // An address of neither kind that holds a password is not shown in the error.
    try {
        Store::Open("host=h password=Pw-Secret dbname=d");
        ADD_FAILURE() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(std::string(e.what()).find("Pw-Secret"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("unknown database address"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing::Values("sqlite", "postgresql"), EngineName);
