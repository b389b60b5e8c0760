#pragma once

#include "Subprocess.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

struct Reply {
    int status = 0;
    Json body;
};

// One service process on loopback over a fresh database of the engine named by the test's
// parameter ("sqlite" or "postgresql"), with the rate limit off.
class ServiceTest : public testing::TestWithParam<std::string> {
protected:
    static constexpr const char* kSecret = "TestSecretOfTheClient0123456789";

    void SetUp() override;
    void TearDown() override;

    void StartService(const std::string& now = "2026-12-23T12:00:00Z");
    // Another service process on the same database; `port` receives its port.
    std::unique_ptr<Subprocess> SpawnService(
        const std::string& now, int* port, const std::vector<std::string>& extraEnv = {});
    // SIGTERM, then the exit code.
    int StopService();
    void KillService();

    Reply Post(const std::string& path, const Json& body, bool withSecret = true);
    Reply PostTo(int port, const std::string& path, const Json& body);
    Reply PostText(const std::string& path, const std::string& body, bool withSecret = true);
    Reply Get(const std::string& path, bool withSecret = true);
    // Runs `admin --json ARGS` on the test's database; expects success.
    Json Admin(std::vector<std::string> args);
    int AdminStatus(std::vector<std::string> args);

    std::string _dbUrl;
    std::filesystem::path _dir;
    std::unique_ptr<Subprocess> _service;
    int _port = 0;
};

std::string EngineName(const testing::TestParamInfo<std::string>& info);
