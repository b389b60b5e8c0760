#include "store/PostgresDatabase.h"

#include "store/Schema.h"

#include <cstdlib>
#include <libpq-fe.h>
#include <memory>

namespace {

struct ResultCloser {
    void operator()(PGresult* r) const { PQclear(r); }
};

std::string ConnectionError(PGconn* conn)
{
    std::string message = conn ? PQerrorMessage(conn) : "out of memory";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::string AsText(const SqlValue& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    return std::get<std::string>(value);
}

// An arbitrary constant shared by every process of this service: the migration lock.
constexpr long long kMigrationLock = 7133425001;

class PostgresSignal : public ChangeSignal {
public:
    explicit PostgresSignal(PGconn* conn)
        : _conn(conn)
    {
    }
    ~PostgresSignal() override { PQfinish(_conn); }
    PostgresSignal(const PostgresSignal&) = delete;
    PostgresSignal& operator=(const PostgresSignal&) = delete;

    int Descriptor() const override { return PQsocket(_conn); }
    bool Drain() override
    {
        if (PQconsumeInput(_conn) != 1)
            return false;
        while (PGnotify* n = PQnotifies(_conn))
            PQfreemem(n);
        return PQstatus(_conn) == CONNECTION_OK;
    }

private:
    PGconn* _conn;
};

} // namespace

PostgresDatabase::PostgresDatabase(const std::string& url, int poolSize)
    : _url(url)
    , _pool([](PGconn* conn) { PQfinish(conn); })
{
    PGconn* first = Connect();
    _description = std::string("postgresql: database ") + PQdb(first) + " as " + PQuser(first) + " on "
        + (PQhost(first) ? PQhost(first) : "default host") + " port " + PQport(first);
    _pool.Add(first);
    for (int i = 1; i < poolSize; ++i)
        _pool.Add(Connect());
}

PostgresDatabase::~PostgresDatabase() = default;

PGconn* PostgresDatabase::Connect() const
{
    PGconn* conn = PQconnectdb(_url.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        const std::string message = ConnectionError(conn);
        PQfinish(conn);
        throw DatabaseError("cannot connect to postgresql: " + message);
    }
    // Server notices ("already exists, skipping") are expected and not worth a log line.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

SqlResult PostgresDatabase::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    return _pool.With([&sql, &params](PGconn* conn) {
        // A connection lost (server restart) is made again once, then the error goes to the caller.
        if (PQstatus(conn) != CONNECTION_OK)
            PQreset(conn);
        return Run(conn, sql, params);
    });
}

SqlResult PostgresDatabase::Run(PGconn* conn, const std::string& sql, const std::vector<SqlValue>& params)
{
    std::vector<std::string> texts;
    std::vector<const char*> values;
    texts.reserve(params.size());
    for (const SqlValue& p : params) {
        if (std::holds_alternative<std::nullptr_t>(p)) {
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(AsText(p));
        values.push_back(texts.back().c_str());
    }
    const std::unique_ptr<PGresult, ResultCloser> res(
        PQexecParams(conn, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = PQresultStatus(res.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw DatabaseError("postgresql: " + ConnectionError(conn));
    SqlResult result;
    for (int r = 0; r < PQntuples(res.get()); ++r) {
        SqlRow row;
        for (int c = 0; c < PQnfields(res.get()); ++c) {
            if (PQgetisnull(res.get(), r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(
                    std::string(PQgetvalue(res.get(), r, c), static_cast<size_t>(PQgetlength(res.get(), r, c))));
        }
        result.rows.push_back(std::move(row));
    }
    const char* affected = PQcmdTuples(res.get());
    result.affected = affected && *affected ? std::atoll(affected) : 0;
    return result;
}

void PostgresDatabase::Migrate()
{
    _pool.With([](PGconn* conn) {
        Run(conn, "BEGIN", {});
        try {
            Run(conn, "SELECT pg_advisory_xact_lock($1)", { static_cast<std::int64_t>(kMigrationLock) });
            Schema::Apply(
                [conn](const std::string& sql, const std::vector<SqlValue>& params) { return Run(conn, sql, params); },
                "BIGSERIAL PRIMARY KEY");
            return Run(conn, "COMMIT", {});
        } catch (...) {
            Run(conn, "ROLLBACK", {});
            throw;
        }
    });
}

std::string PostgresDatabase::Describe() const { return _description; }

void PostgresDatabase::Notify(const std::string& channel) { Execute("SELECT pg_notify($1, '')", { channel }); }

std::unique_ptr<ChangeSignal> PostgresDatabase::Listen(const std::string& channel)
{
    PGconn* conn = Connect();
    auto signal = std::make_unique<PostgresSignal>(conn);
    // The channel is our own constant; quoted as an identifier all the same.
    char* quoted = PQescapeIdentifier(conn, channel.c_str(), channel.size());
    if (!quoted)
        throw DatabaseError("postgresql: " + ConnectionError(conn));
    const std::string sql = std::string("LISTEN ") + quoted;
    PQfreemem(quoted);
    Run(conn, sql, {});
    return signal;
}
