#include "store/PostgresConnection.h"

#include "store/DatabaseAddress.h"

#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>
#include <poll.h>

namespace {

struct ResultCloser {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultCloser>;

std::string Trimmed(std::string message)
{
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

// Parameters as libpq takes them: texts, a null pointer for NULL.
class Parameters {
public:
    explicit Parameters(const std::vector<SqlValue>& params)
    {
        _texts.reserve(params.size());
        for (const SqlValue& p : params) {
            if (std::holds_alternative<std::nullptr_t>(p)) {
                _values.push_back(nullptr);
                continue;
            }
            _texts.push_back(AsText(p));
            _values.push_back(_texts.back().c_str());
        }
    }
    int Count() const { return static_cast<int>(_values.size()); }
    const char* const* Values() const { return _values.data(); }

private:
    std::vector<std::string> _texts;
    std::vector<const char*> _values;
};

SqlResult ResultOf(const PGresult* res)
{
    SqlResult result;
    for (int r = 0; r < PQntuples(res); ++r) {
        SqlRow row;
        for (int c = 0; c < PQnfields(res); ++c) {
            if (PQgetisnull(res, r, c))
                row.emplace_back(std::nullopt);
            else
                row.emplace_back(std::string(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c))));
        }
        result.rows.push_back(std::move(row));
    }
    const char* affected = PQcmdTuples(const_cast<PGresult*>(res));
    result.affected = affected && *affected ? std::atoll(affected) : 0;
    return result;
}

bool Succeeded(const PGresult* res)
{
    const ExecStatusType status = PQresultStatus(res);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// The address's password, as libpq reads it; nothing when the address does not parse.
std::optional<std::string> PasswordOf(const std::string& url, std::string* parseError)
{
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    if (!options) {
        *parseError = error ? Trimmed(error) : "out of memory";
        PQfreemem(error);
        return std::nullopt;
    }
    std::string password;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val)
            password = o->val;
    PQconninfoFree(options);
    return password;
}

} // namespace

PostgresConnection::PostgresConnection(const std::string& url)
{
    std::string parseError;
    const auto password = PasswordOf(url, &parseError);
    if (!password)
        // libpq's parse errors quote pieces of the address, which may be pieces of its password.
        throw DatabaseError("cannot connect to postgresql: the database address does not parse"
            + (DatabaseAddress::HasPassword(url) ? std::string() : " (" + parseError + ")"));
    _password = *password;
    _conn = PQconnectdb(url.c_str());
    if (!_conn || PQstatus(_conn) != CONNECTION_OK) {
        const std::string message = ConnectionError();
        PQfinish(_conn);
        throw DatabaseError("cannot connect to postgresql: " + message);
    }
    // Server notices ("already exists, skipping") are expected and not worth a log line.
    PQsetNoticeProcessor(
        _conn, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() { PQfinish(_conn); }

std::string PostgresConnection::Printable(std::string message) const
{
    if (_password.empty())
        return message;
    for (auto at = message.find(_password); at != std::string::npos; at = message.find(_password, at))
        message.replace(at, _password.size(), "***");
    return message;
}

std::string PostgresConnection::ConnectionError() const
{
    return _conn ? Printable(Trimmed(PQerrorMessage(_conn))) : "out of memory";
}

void PostgresConnection::Refresh()
{
    // Whatever arrived while idle is read: a notice, or the server's goodbye and the end of the
    // stream, which marks the connection lost. The bound only guards against a socket that
    // keeps reporting data.
    for (int reads = 0; reads < 16 && PQstatus(_conn) == CONNECTION_OK; ++reads) {
        pollfd waiting { PQsocket(_conn), POLLIN, 0 };
        if (poll(&waiting, 1, 0) == 0)
            return;
        if (PQconsumeInput(_conn) != 1)
            break;
    }
    if (PQstatus(_conn) != CONNECTION_OK)
        Reconnect();
}

void PostgresConnection::Reconnect()
{
    _prepared.clear();
    PQreset(_conn);
    if (PQstatus(_conn) != CONNECTION_OK)
        throw DatabaseError("cannot connect to postgresql again: " + ConnectionError());
}

SqlResult PostgresConnection::Run(const std::string& sql, const std::vector<SqlValue>& params)
{
    auto named = _prepared.find(sql);
    if (named == _prepared.end()) {
        const std::string name = "s" + std::to_string(++_named);
        const Result prepared(PQprepare(_conn, name.c_str(), sql.c_str(), 0, nullptr));
        // Preparing runs nothing: a statement lost here certainly had no effect.
        if (!Succeeded(prepared.get()))
            Fail(prepared.get(), false);
        named = _prepared.emplace(sql, name).first;
    }
    const Parameters values(params);
    if (!PQsendQueryPrepared(_conn, named->second.c_str(), values.Count(), values.Values(), nullptr, nullptr, 0))
        Fail(nullptr, false);
    Result last;
    while (PGresult* next = PQgetResult(_conn))
        last.reset(next);
    if (!last || !Succeeded(last.get()))
        Fail(last.get(), true);
    return ResultOf(last.get());
}

SqlResult PostgresConnection::RunOnce(const std::string& sql, const std::vector<SqlValue>& params)
{
    const Parameters values(params);
    const Result res(PQexecParams(_conn, sql.c_str(), values.Count(), nullptr, values.Values(), nullptr, nullptr, 0));
    if (!Succeeded(res.get()))
        Fail(res.get(), true);
    return ResultOf(res.get());
}

void PostgresConnection::Fail(const PGresult* res, bool sent) const
{
    if (PQstatus(_conn) != CONNECTION_OK)
        throw LostConnection("postgresql: " + ConnectionError(), sent);
    const std::string message = res ? Trimmed(PQresultErrorMessage(res)) : "";
    throw DatabaseError("postgresql: " + (message.empty() ? ConnectionError() : Printable(message)));
}
