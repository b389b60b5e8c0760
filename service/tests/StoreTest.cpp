#include "ServiceTest.h"

#include "store/PostgresDatabase.h"
#include "store/Schema.h"
#include "store/SqliteDatabase.h"
#include "store/Store.h"

#include <thread>

using StoreTest = ServiceTest;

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
    const std::unique_ptr<Database> raw = GetParam() == "sqlite"
        ? std::unique_ptr<Database>(std::make_unique<SqliteDatabase>(_dbUrl.substr(7)))
        : std::unique_ptr<Database>(std::make_unique<PostgresDatabase>(_dbUrl, 1));
    EXPECT_EQ(raw->Execute("SELECT COUNT(*) FROM schema_version").rows[0][0], std::to_string(Schema::NewestVersion()));
    raw->Execute("INSERT INTO schema_version (version, applied_at) VALUES (99, 'later')");
    EXPECT_THROW(Store::Open(_dbUrl, 1), DatabaseError);
}

TEST_P(StoreTest, ADatabaseOfAnEarlierVersionGainsNoticePages)
{
    const std::unique_ptr<Database> raw = GetParam() == "sqlite"
        ? std::unique_ptr<Database>(std::make_unique<SqliteDatabase>(_dbUrl.substr(7)))
        : std::unique_ptr<Database>(std::make_unique<PostgresDatabase>(_dbUrl, 1));
    // The database as version 2 left it, with a notice of its own address.
    Store::Open(_dbUrl, 1)->AddNotice(
        NoticeRecord { 0, "https://pages.test/1", {}, "square", 0, 0, 0, 0, {}, {}, "" }, "then");
    raw->Execute("ALTER TABLE notice DROP COLUMN title");
    raw->Execute("ALTER TABLE notice DROP COLUMN body");
    raw->Execute("DROP TABLE moregames_picture");
    raw->Execute("DROP TABLE account_subject");
    raw->Execute("DROP TABLE federation_flow");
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
                try {
                    db.Execute("INSERT INTO t (k) VALUES ($1)", { static_cast<std::int64_t>(i / 2) });
                } catch (const DatabaseError&) {
                    ++failed;
                }
            });
        for (auto& w : writers)
            w.join();
        EXPECT_EQ(failed.load(), kWriters);
        EXPECT_EQ(db.Execute("SELECT COUNT(*) FROM t").rows[0][0], std::to_string(kWriters));
        EXPECT_EQ(db.Execute("INSERT INTO t (k) VALUES ($1)", { std::int64_t { 1000 } }).affected, 1);
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, testing::Values("sqlite", "postgresql"), EngineName);
