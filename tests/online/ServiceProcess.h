#pragma once

#include "platform/core/ChildProcess.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The real tumbleshot-service on 127.0.0.1 with an SQLite file and a secret in `folder`, started
// for a test and stopped (SIGTERM) at its end; and its admin commands on the same database.
class ServiceProcess {
public:
    static constexpr const char* kSecret = "E2eSecretOfTheGamesTests0123456789";

    // `now`: the service's clock (ISO), empty for the real one; `serveArgs` go after the rest.
    ServiceProcess(
        std::filesystem::path folder, const std::string& now = "", const std::vector<std::string>& serveArgs = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Ends the service now (its address then refuses connections).
    void Stop();

    // Empty when it did not start listening.
    const std::string& Url() const { return _url; }
    // What the service wrote to its standard error so far: one line per request.
    std::string Log() const;
    // The admin command's standard output (its --json form), or nothing when it failed.
    std::optional<std::string> Admin(const std::vector<std::string>& words) const;

    struct Account {
        std::string userId;
        std::string email;
        std::string accessToken;
        std::string refreshToken;
    };
    // Signs `name` in (creating the account) through the service's own sign-in page and code
    // exchange, as a browser and the game would; nothing when any step is refused.
    std::optional<Account> SignIn(const std::string& name) const;

private:
    std::filesystem::path _folder;
    ChildProcess _process;
    std::string _url;
};
