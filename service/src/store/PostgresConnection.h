#pragma once

#include "store/Database.h"

#include <string>
#include <unordered_map>

struct pg_conn;
struct pg_result;

// The connection failed during a statement. `Sent()`: the statement may have reached the server
// and taken effect before the connection went; otherwise it certainly did not.
class LostConnection : public DatabaseError {
public:
    LostConnection(const std::string& message, bool sent)
        : DatabaseError(message)
        , _sent(sent)
    {
    }
    bool Sent() const { return _sent; }

private:
    bool _sent;
};

// One libpq connection, used by one thread at a time. Each statement text is prepared on it once,
// under a name of its own, and executed by that name afterwards. No text it throws or returns
// holds the address's password.
class PostgresConnection {
public:
    // Connects. Throws DatabaseError.
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    pg_conn* Raw() const { return _conn; }
    // Connects again when the connection is known lost, which a server that stopped (a restart)
    // makes visible without anything sent: it closed its end.
    void Refresh();
    // A new session: the statements prepared on the old one are gone with it.
    void Reconnect();
    // Throws LostConnection when the connection failed, DatabaseError when the statement did.
    SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params = {});
    // A statement run once (the schema's, LISTEN): not prepared, not kept.
    SqlResult RunOnce(const std::string& sql, const std::vector<SqlValue>& params = {});

private:
    std::string Printable(std::string message) const;
    std::string ConnectionError() const;
    // Throws LostConnection when the connection went, else the statement's error.
    [[noreturn]] void Fail(const pg_result* res, bool sent) const;

    pg_conn* _conn = nullptr;
    std::string _password;
    std::unordered_map<std::string, std::string> _prepared;
    int _named = 0;
};
