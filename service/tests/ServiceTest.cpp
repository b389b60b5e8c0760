#include "ServiceTest.h"

#include "PostgresCluster.h"

#include <fstream>
#include <httplib.h>

namespace fs = std::filesystem;

std::string EngineName(const testing::TestParamInfo<std::string>& info) { return info.param; }

void ServiceTest::SetUp()
{
    char pattern[] = "/tmp/tumbleshot-service-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    _dir = pattern;
    std::ofstream(_dir / "secret") << kSecret << "\n";
    fs::permissions(_dir / "secret", fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    if (GetParam() == "postgresql") {
        if (!PostgresCluster::Installed())
            GTEST_SKIP() << "PostgreSQL tests skipped: " << PostgresCluster::InstallHint();
        std::string why;
        PostgresCluster* cluster = PostgresCluster::Shared(&why);
        ASSERT_NE(cluster, nullptr) << "the test PostgreSQL server did not start: " << why;
        _dbUrl = cluster->CreateDatabase();
    } else {
        _dbUrl = "sqlite:" + (_dir / "data" / "service.db").string();
    }
    Admin({ "config", "set", "rate-limit", "0" });
}

void ServiceTest::TearDown()
{
    if (_service)
        StopService();
    std::error_code ignored;
    fs::remove_all(_dir, ignored);
}

std::unique_ptr<Subprocess> ServiceTest::SpawnService(
    const std::string& now, int* port, const std::vector<std::string>& extraEnv)
{
    auto service = std::make_unique<Subprocess>(
        std::vector<std::string> { TUMBLESHOT_SERVICE_BINARY, "serve", "--db", _dbUrl, "--secret-file",
            (_dir / "secret").string(), "--public-url", "http://service.test", "--now", now },
        (_dir / "service.log").string(), extraEnv);
    const auto line = service->ReadLine(std::chrono::seconds(10));
    const std::string prefix = "listening http://127.0.0.1:";
    if (!line || line->rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "no listening line; see " << (_dir / "service.log");
        return nullptr;
    }
    *port = std::stoi(line->substr(prefix.size()));
    return service;
}

void ServiceTest::StartService(const std::string& now)
{
    ASSERT_FALSE(_service);
    _service = SpawnService(now, &_port);
    ASSERT_TRUE(_service);
}

int ServiceTest::StopService()
{
    _service->Signal(SIGTERM);
    const int code = _service->Wait();
    _service.reset();
    return code;
}

void ServiceTest::KillService()
{
    _service->Signal(SIGKILL);
    _service->Wait();
    _service.reset();
}

namespace {

Reply ToReply(const httplib::Result& result)
{
    if (!result)
        return { -1, nullptr };
    return { result->status, Json::parse(result->body, nullptr, false) };
}

} // namespace

Reply ServiceTest::Post(const std::string& path, const Json& body, bool withSecret)
{
    return PostText(path, body.dump(), withSecret);
}

Reply ServiceTest::PostTo(int port, const std::string& path, const Json& body)
{
    httplib::Client client("127.0.0.1", port);
    return ToReply(client.Post(path.c_str(), { { "x-velm-client-secret", kSecret } }, body.dump(), "application/json"));
}

Reply ServiceTest::PostText(const std::string& path, const std::string& body, bool withSecret)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers;
    if (withSecret)
        headers.emplace("x-velm-client-secret", kSecret);
    return ToReply(client.Post(path.c_str(), headers, body, "application/json"));
}

Reply ServiceTest::Get(const std::string& path, bool withSecret)
{
    httplib::Client client("127.0.0.1", _port);
    httplib::Headers headers;
    if (withSecret)
        headers.emplace("x-velm-client-secret", kSecret);
    return ToReply(client.Get(path.c_str(), headers));
}

int ServiceTest::AdminStatus(std::vector<std::string> args)
{
    args.insert(args.begin(), { TUMBLESHOT_SERVICE_BINARY, "admin", "--db", _dbUrl, "--json" });
    return Subprocess::Run(args);
}

Json ServiceTest::Admin(std::vector<std::string> args)
{
    args.insert(args.begin(), { TUMBLESHOT_SERVICE_BINARY, "admin", "--db", _dbUrl, "--json" });
    std::string out;
    EXPECT_EQ(Subprocess::Run(args, &out), 0) << "admin " << args[5];
    return Json::parse(out, nullptr, false);
}
