/*
 * Runs SQL text with bound values over one SQLite connection and hands each result column back as
 * text or null. Execute and Migrate take the mutex and then go through ExecuteLocked, which does
 * the work and expects the mutex to be held; the constructor calls it without, as no other thread
 * can know the object yet. A failed open, prepare or step becomes a DatabaseError with SQLite's
 * message.
 */
#include "SqliteDatabase.h"

#include "Schema.h"

#include <memory>
#include <sqlite3.h>

namespace {

struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on how long
        // the value lives.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

SqliteDatabase::SqliteDatabase(const std::string& path)
    : _path(path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &_db, flags, nullptr) != SQLITE_OK) {
        // A failed open can still leave a handle, and its message has to be read before the close
        // frees it.
        const std::string message = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        _db = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    // Another process (admin) may hold the write lock for a moment.
    sqlite3_busy_timeout(_db, 5000);
    ExecuteLocked("PRAGMA journal_mode=WAL", {});
    ExecuteLocked("PRAGMA synchronous=FULL", {});
    ExecuteLocked("PRAGMA foreign_keys=ON", {});
}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(_db); }

SqlResult SqliteDatabase::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    std::lock_guard lock(_mutex);
    return ExecuteLocked(sql, params);
}

SqlResult SqliteDatabase::ExecuteLocked(const std::string& sql, const std::vector<SqlValue>& params)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(std::string("sqlite prepare: ") + sqlite3_errmsg(_db));
    const std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw);
    for (size_t i = 0; i < params.size(); ++i) {
        // Bound by name, because SQLite numbers such names by first appearance: in "VALUES ($2,
        // $1)" the name "$1" has index 2, and params[0] still lands there.
        const std::string name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(raw, name.c_str());
        if (index == 0)
            throw DatabaseError("sqlite: statement has no parameter " + name);
        Bind(raw, index, params[i]);
    }
    SqlResult result;
    for (;;) {
        const int step = sqlite3_step(raw);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            throw DatabaseError(std::string("sqlite step: ") + sqlite3_errmsg(_db));
        SqlRow row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            // The text comes before the length: sqlite3_column_text may convert the value, and the
            // byte count must be that of the converted form.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
            if (text)
                row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c))));
            else
                row.emplace_back(std::nullopt);
        }
        result.rows.push_back(std::move(row));
    }
    // sqlite3_changes keeps the count of the last write, so a read reports 0 instead of an old
    // number.
    result.affected = sqlite3_stmt_readonly(raw) ? 0 : sqlite3_changes(_db);
    return result;
}

void SqliteDatabase::Migrate()
{
    // The mutex is not recursive: the schema callback must use ExecuteLocked, as Execute would
    // block on the lock held here.
    std::lock_guard lock(_mutex);
    // IMMEDIATE takes the write lock at the start, so a second process migrating the same file
    // waits here and not halfway through.
    ExecuteLocked("BEGIN IMMEDIATE", {});
    try {
        Schema::Apply(
            [this](const std::string& sql, const std::vector<SqlValue>& params) { return ExecuteLocked(sql, params); },
            "INTEGER PRIMARY KEY AUTOINCREMENT");
        ExecuteLocked("COMMIT", {});
    } catch (...) {
        ExecuteLocked("ROLLBACK", {});
        throw;
    }
}

std::string SqliteDatabase::Describe() const { return "sqlite:" + _path; }
