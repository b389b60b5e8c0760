#include "store/PostgresDatabase.h"

#include "store/Schema.h"

#include <algorithm>
#include <libpq-fe.h>

namespace {

// Arbitrary constants shared by every process of this service: the migration lock, and the
// first half of the two-part keys of Executor::Lock (a key space apart from the one-part keys).
constexpr long long kMigrationLock = 7133425001;
constexpr std::int64_t kKeyLocks = 71334;

class PostgresSignal : public ChangeSignal {
public:
    explicit PostgresSignal(std::unique_ptr<PostgresConnection> connection)
        : _connection(std::move(connection))
    {
    }

    int Descriptor() const override { return PQsocket(_connection->Raw()); }
    bool Drain() override
    {
        PGconn* conn = _connection->Raw();
        if (PQconsumeInput(conn) != 1)
            return false;
        while (PGnotify* n = PQnotifies(conn))
            PQfreemem(n);
        return PQstatus(conn) == CONNECTION_OK;
    }

private:
    std::unique_ptr<PostgresConnection> _connection;
};

class TransactionExecutor : public Executor {
public:
    explicit TransactionExecutor(PostgresConnection& connection)
        : _connection(connection)
    {
    }
    SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params) override
    {
        return _connection.Run(sql, params);
    }
    void Lock(const std::string& key) override
    {
        _connection.Run("SELECT pg_advisory_xact_lock($1, hashtext($2))", { kKeyLocks, key });
    }

private:
    PostgresConnection& _connection;
};

} // namespace

PostgresDatabase::PostgresDatabase(const std::string& url, int poolSize)
    : _url(url)
    , _pool([url] { return std::make_unique<PostgresConnection>(url); }, static_cast<size_t>(std::max(poolSize, 1)))
{
    auto first = std::make_unique<PostgresConnection>(url);
    PGconn* conn = first->Raw();
    _description = std::string("postgresql: database ") + PQdb(conn) + " as " + PQuser(conn) + " on "
        + (PQhost(conn) ? PQhost(conn) : "default host") + " port " + PQport(conn);
    _pool.Add(std::move(first));
}

PostgresDatabase::~PostgresDatabase() = default;

SqlResult PostgresDatabase::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    return _pool.With([&sql, &params](PostgresConnection& connection) {
        connection.Refresh();
        try {
            return connection.Run(sql, params);
        } catch (const LostConnection& lost) {
            // A write may have been applied before the connection went: the caller hears of it.
            if (lost.Sent() && !IsRead(sql))
                throw;
        }
        connection.Reconnect();
        return connection.Run(sql, params);
    });
}

void PostgresDatabase::Transaction(const std::function<void(Executor&)>& work)
{
    _pool.With([&work](PostgresConnection& connection) {
        connection.Refresh();
        try {
            return RunTransaction(connection, work);
        } catch (const LostConnection&) {
            // The server rolls back what it had of the transaction.
        }
        connection.Reconnect();
        RunTransaction(connection, work);
    });
}

void PostgresDatabase::RunTransaction(PostgresConnection& connection, const std::function<void(Executor&)>& work)
{
    connection.Run("BEGIN");
    try {
        TransactionExecutor executor(connection);
        work(executor);
    } catch (const LostConnection&) {
        throw;
    } catch (...) {
        try {
            connection.Run("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        throw;
    }
    try {
        connection.Run("COMMIT");
    } catch (const LostConnection& lost) {
        if (!lost.Sent())
            throw;
        throw DatabaseError(std::string(lost.what()) + " (during a commit, which may or may not have taken effect)");
    }
}

void PostgresDatabase::Migrate()
{
    _pool.With([](PostgresConnection& connection) {
        connection.Refresh();
        connection.RunOnce("BEGIN");
        try {
            connection.RunOnce("SELECT pg_advisory_xact_lock($1)", { static_cast<std::int64_t>(kMigrationLock) });
            Schema::Apply([&connection](const std::string& sql,
                              const std::vector<SqlValue>& params) { return connection.RunOnce(sql, params); },
                "BIGSERIAL PRIMARY KEY");
            connection.RunOnce("COMMIT");
        } catch (...) {
            try {
                connection.RunOnce("ROLLBACK");
            } catch (const DatabaseError&) {
            }
            throw;
        }
    });
}

std::string PostgresDatabase::Describe() const { return _description; }

void PostgresDatabase::Notify(const std::string& channel) { Execute("SELECT pg_notify($1, '')", { channel }); }

std::unique_ptr<ChangeSignal> PostgresDatabase::Listen(const std::string& channel)
{
    auto connection = std::make_unique<PostgresConnection>(_url);
    // The channel is our own constant; quoted as an identifier all the same.
    char* quoted = PQescapeIdentifier(connection->Raw(), channel.c_str(), channel.size());
    if (!quoted)
        throw DatabaseError("postgresql: cannot quote the channel name");
    const std::string sql = std::string("LISTEN ") + quoted;
    PQfreemem(quoted);
    connection->RunOnce(sql);
    return std::make_unique<PostgresSignal>(std::move(connection));
}
