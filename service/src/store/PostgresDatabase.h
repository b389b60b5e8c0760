#pragma once

#include "store/ConnectionPool.h"
#include "store/Database.h"

struct pg_conn;

// The deployment engine over libpq. Connections come from a small pool, one per request at a
// time; service processes keep no state of their own, so several may share one database.
// The password never needs to be in the address: libpq reads PGPASSFILE (or ~/.pgpass).
class PostgresDatabase : public Database {
public:
    PostgresDatabase(const std::string& url, int poolSize);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
    void Migrate() override;
    std::string Describe() const override;
    void Notify(const std::string& channel) override;
    // A connection of its own that LISTENs on the channel.
    std::unique_ptr<ChangeSignal> Listen(const std::string& channel) override;

private:
    pg_conn* Connect() const;
    static SqlResult Run(pg_conn* conn, const std::string& sql, const std::vector<SqlValue>& params);

    std::string _url;
    std::string _description;
    ConnectionPool<pg_conn> _pool;
};
