#include "store/SqliteConnection.h"

#include <sqlite3.h>

namespace {

void Bind(sqlite3_stmt* stmt, int index, const SqlValue& value)
{
    if (std::holds_alternative<std::nullptr_t>(value))
        sqlite3_bind_null(stmt, index);
    else if (const auto* i = std::get_if<std::int64_t>(&value))
        sqlite3_bind_int64(stmt, index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        sqlite3_bind_double(stmt, index, *d);
    else {
        const auto& text = std::get<std::string>(value);
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

// Leaves a kept statement ready for its next use, however this one ended: a statement left
// stepping would hold its read snapshot open.
struct Rewind {
    sqlite3_stmt* stmt;
    ~Rewind()
    {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

} // namespace

SqliteConnection::SqliteConnection(const std::string& path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    // Another process (admin, a second service) may hold the write lock for a moment.
    sqlite3_busy_timeout(_db, 5000);
}

SqliteConnection::~SqliteConnection()
{
    for (const auto& [sql, stmt] : _statements)
        sqlite3_finalize(stmt);
    sqlite3_close(_db);
}

sqlite3_stmt* SqliteConnection::Prepared(const std::string& sql)
{
    if (const auto it = _statements.find(sql); it != _statements.end())
        return it->second;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr)
        != SQLITE_OK)
        throw DatabaseError(std::string("sqlite prepare: ") + sqlite3_errmsg(_db));
    _statements.emplace(sql, stmt);
    return stmt;
}

SqlResult SqliteConnection::Run(const std::string& sql, const std::vector<SqlValue>& params)
{
    sqlite3_stmt* stmt = Prepared(sql);
    const Rewind rewind { stmt };
    for (size_t i = 0; i < params.size(); ++i) {
        const std::string name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
        if (index == 0)
            throw DatabaseError("sqlite: statement has no parameter " + name);
        Bind(stmt, index, params[i]);
    }
    SqlResult result;
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            throw DatabaseError(std::string("sqlite step: ") + sqlite3_errmsg(_db));
        SqlRow row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            if (text)
                row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            else
                row.emplace_back(std::nullopt);
        }
        result.rows.push_back(std::move(row));
    }
    result.affected = sqlite3_stmt_readonly(stmt) ? 0 : sqlite3_changes(_db);
    return result;
}
