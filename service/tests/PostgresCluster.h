#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A throwaway PostgreSQL server for the tests: initdb in a temporary folder, listening on a unix
// socket there (trusted) and on a free loopback port (password required), run as the `postgres` user when the tests run
// as root, stopped and removed at the end.
class PostgresCluster {
public:
    // Whether the PostgreSQL server programs are installed.
    static bool Installed();
    static std::string InstallHint();
    // The cluster shared by every test of this process, started on first use; nothing when it
    // could not start (`why` says what failed).
    static PostgresCluster* Shared(std::string* why);
    static void StopShared();

    ~PostgresCluster();

    // A new empty database; its libpq address (no password: the socket is trusted).
    std::string CreateDatabase();
    // A login role with a password and a database of its own, reached over loopback TCP where the
    // password is required; the address carries no password.
    std::string CreatePasswordDatabase(const std::string& role, const std::string& password);
    int Port() const { return _port; }
    // Stops the server, closing every connection to it, and starts it again on the same port
    // and socket; false when it did not come back.
    bool Restart();

private:
    PostgresCluster() = default;
    bool Start(std::string* why);
    // Stops and removes the clusters of earlier test processes that died before stopping them.
    void StopAbandoned() const;
    std::vector<std::string> AsOwner(std::vector<std::string> argv) const;
    void Psql(const std::string& command) const;

    std::filesystem::path _dir;
    std::string _bin;
    bool _started = false;
    int _databases = 0;
    int _port = 0;
};
