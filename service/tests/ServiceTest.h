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

// A signed-in account: what the token endpoint answered.
struct Session {
    std::string access;
    std::string refresh;
    std::string userId;
    Json reply;
};

// One step of the sign-in as a browser makes it: the status, the Location and the page.
struct PageReply {
    int status = 0;
    std::string location;
    std::string body;
    std::string setCookie;
};

// One service process on loopback over a fresh database of the engine named by the test's
// parameter ("sqlite" or "postgresql"), with the rate limit off.
class ServiceTest : public testing::TestWithParam<std::string> {
protected:
    static constexpr const char* kSecret = "TestSecretOfTheClient0123456789ab";

    void SetUp() override;
    void TearDown() override;

    void StartService(const std::string& now = "2026-12-23T12:00:00Z", const std::vector<std::string>& extraArgs = {});
    // Another service process on the same database; `port` receives its port.
    std::unique_ptr<Subprocess> SpawnService(const std::string& now, int* port,
        const std::vector<std::string>& extraEnv = {}, const std::vector<std::string>& extraArgs = {});
    // SIGTERM, then the exit code.
    int StopService();
    void KillService();

    Reply Post(const std::string& path, const Json& body, bool withSecret = true);
    Reply PostTo(int port, const std::string& path, const Json& body, const std::string& bearer = "");
    Reply PostText(const std::string& path, const std::string& body, bool withSecret = true);
    Reply Get(const std::string& path, bool withSecret = true, const std::string& bearer = "");
    // The request of a signed-in client: with its bearer (when `session` has one).
    Reply PostAs(const Session& session, const std::string& path, const Json& body);

    // The sign-in page's address for the game's loopback redirect, a verifier's challenge and a state.
    static std::string AuthorizePath(const std::string& redirectUri, const std::string& challenge,
        const std::string& state, const std::string& provider = "google.com");
    static std::string Challenge(const std::string& verifier);
    PageReply GetPage(const std::string& path, const std::string& cookie = "");
    PageReply PostForm(const std::string& path, const httplib::Params& form, const std::string& cookie = "");
    // The page's hidden CSRF value and the cookie it belongs to, from GET /oauth/authorize.
    static std::string CsrfOf(const PageReply& page);
    static std::string CookieOf(const PageReply& page);
    // The form of the page at `authorize` filled with the name, password and action, as posted by a browser.
    PageReply SubmitSignIn(const std::string& authorize, const std::string& name, const std::string& password,
        const std::string& action = "signin");
    // The whole flow over HTTP: page, form, redirect, code exchange with the verifier.
    Session SignIn(const std::string& name, const std::string& password = "a password",
        const std::string& provider = "google.com");
    static std::string QueryValue(const std::string& url, const std::string& name);
    // `count` accounts with access tokens written straight into the database, for tests of many
    // users that are not about signing in (a sign-in costs a scrypt hash).
    std::vector<Session> SeedSessions(int count);
    // One such account with the id `userId` (ids older than the service's own, as the earlier store holds).
    Session SeedSession(const std::string& userId);

    // Runs `admin --json ARGS` on the test's database; expects success.
    Json Admin(std::vector<std::string> args);
    int AdminStatus(std::vector<std::string> args);

    std::string _dbUrl;
    std::filesystem::path _dir;
    std::unique_ptr<Subprocess> _service;
    int _port = 0;
};

std::string EngineName(const testing::TestParamInfo<std::string>& info);
