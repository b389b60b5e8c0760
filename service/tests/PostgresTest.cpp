/*
 * Checks that the service takes its database password from the libpq password file, and that its
 * log shows neither that password nor the client secret. The same database address is used for two
 * starts: one before the password file exists, which must fail, and one after.
 */
#include "PostgresCluster.h"
#include "ServiceTest.h"

#include <fstream>
#include <sstream>

using PostgresTest = ServiceTest;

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
        const auto line = refused.ReadLine(std::chrono::seconds(10));
        EXPECT_FALSE(line) << *line;
        // If the service did come up, Wait would block on a running server, so it is killed first.
        if (line)
            refused.Signal(SIGKILL);
        EXPECT_NE(refused.Wait(), 0);
    }
    // The fields are host, port, database, user and password; the star matches whichever database
    // name the cluster chose.
    std::ofstream(passFile) << "127.0.0.1:" << PostgresCluster::Shared(nullptr)->Port()
                            << ":*:service_user:" << password << "\n";
    // libpq ignores a password file that group or others can access.
    std::filesystem::permissions(passFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace);
    _service = SpawnService("2026-12-23T12:00:00Z", &_port, { home, "PGPASSFILE=" + passFile });
    ASSERT_TRUE(_service);
    EXPECT_EQ(Post("/api/v1/version", Json { { "app", Json { { "version", "1" } } } }).status, 200);
    EXPECT_EQ(StopService(), 0);
    std::stringstream log;
    log << std::ifstream(_dir / "service.log").rdbuf();
    EXPECT_NE(log.str().find("service_user"), std::string::npos);
    EXPECT_EQ(log.str().find(password), std::string::npos);
    EXPECT_EQ(log.str().find(kSecret), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, PostgresTest, testing::Values("postgresql"), EngineName);
