#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A throwaway PostgreSQL server for the tests: initdb in a temporary folder, listening only on a
// unix socket there, run as the `postgres` user when the tests run as root, stopped and removed
// at the end.
class PostgresCluster {
public:
    // The cluster shared by every test of this process, started on first use; nothing when the
    // PostgreSQL programs are not installed (`why` says what is missing) or it failed to start.
    static PostgresCluster* Shared(std::string* why);
    static void StopShared();

    ~PostgresCluster();

    // A new empty database; its libpq address (no password: the socket is trusted).
    std::string CreateDatabase();

private:
    PostgresCluster() = default;
    bool Start(std::string* why);
    std::vector<std::string> AsOwner(std::vector<std::string> argv) const;

    std::filesystem::path _dir;
    std::string _bin;
    bool _started = false;
    int _databases = 0;
};
