#pragma once

#include "store/ConnectionPool.h"
#include "store/Database.h"
#include "store/PostgresConnection.h"

// The deployment engine over libpq. Connections come from a pool, one per request at a time,
// opened as concurrent requests need them up to `poolSize`; service processes keep no state of their own, so several
// may share one database. The password never needs to be in the address: libpq reads PGPASSFILE (or ~/.pgpass). A
// pooled connection that the server closed meanwhile (a restart) is made again before use; a statement whose connection
// is lost after it was sent is sent again only when that cannot apply anything twice: a read, or a transaction whose
// commit was not sent.
class PostgresDatabase : public Database {
public:
    PostgresDatabase(const std::string& url, int poolSize);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
    void Transaction(const std::function<void(Executor&)>& work) override;
    void Migrate() override;
    std::string Describe() const override;
    void Notify(const std::string& channel) override;
    // A connection of its own that LISTENs on the channel.
    std::unique_ptr<ChangeSignal> Listen(const std::string& channel) override;

private:
    static void RunTransaction(PostgresConnection& connection, const std::function<void(Executor&)>& work);

    std::string _url;
    std::string _description;
    ConnectionPool<PostgresConnection> _pool;
};
