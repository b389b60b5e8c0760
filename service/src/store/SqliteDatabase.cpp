#include "store/SqliteDatabase.h"

#include "store/Schema.h"

#include <cctype>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kReaders = 4;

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
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
}

bool IsRead(const std::string& sql)
{
    static const std::string select = "select";
    if (sql.size() < select.size())
        return false;
    for (size_t i = 0; i < select.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(sql[i])) != select[i])
            return false;
    return true;
}

} // namespace

sqlite3* SqliteDatabase::Open(const std::string& path)
{
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    // Another process (admin, a second service) may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

SqliteDatabase::SqliteDatabase(const std::string& path)
    : _path(path)
    , _readers([](sqlite3* db) { sqlite3_close(db); })
{
    _writer = Open(path);
    try {
        Run(_writer, "PRAGMA journal_mode=WAL", {});
        Run(_writer, "PRAGMA synchronous=FULL", {});
        Run(_writer, "PRAGMA foreign_keys=ON", {});
        for (int i = 0; i < kReaders; ++i)
            _readers.Add(Open(path));
    } catch (...) {
        sqlite3_close(_writer);
        throw;
    }
    _writerThread = std::thread(&SqliteDatabase::WriterLoop, this);
}

SqliteDatabase::~SqliteDatabase()
{
    {
        std::lock_guard lock(_writeMutex);
        _stopping = true;
    }
    _writeQueued.notify_one();
    _writerThread.join();
    sqlite3_close(_writer);
}

SqlResult SqliteDatabase::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    if (!IsRead(sql))
        return Enqueue([&sql, &params](sqlite3* db) { return Run(db, sql, params); });
    return _readers.With([&sql, &params](sqlite3* reader) { return Run(reader, sql, params); });
}

void SqliteDatabase::Migrate()
{
    Enqueue([](sqlite3* db) {
        Schema::Apply(
            [db](const std::string& sql, const std::vector<SqlValue>& params) { return Run(db, sql, params); },
            "INTEGER PRIMARY KEY AUTOINCREMENT");
        return SqlResult {};
    });
}

std::string SqliteDatabase::Describe() const { return "sqlite:" + _path; }

SqlResult SqliteDatabase::Enqueue(Work work)
{
    Write write { std::move(work), {}, nullptr, false };
    std::unique_lock lock(_writeMutex);
    _queue.push_back(&write);
    _writeQueued.notify_one();
    _writeDone.wait(lock, [&write] { return write.done; });
    if (write.error)
        std::rethrow_exception(write.error);
    return std::move(write.result);
}

void SqliteDatabase::WriterLoop()
{
    for (;;) {
        std::vector<Write*> batch;
        {
            std::unique_lock lock(_writeMutex);
            _writeQueued.wait(lock, [this] { return _stopping || !_queue.empty(); });
            if (_queue.empty())
                return;
            batch.swap(_queue);
        }
        CommitBatch(batch);
        {
            std::lock_guard lock(_writeMutex);
            for (Write* w : batch)
                w->done = true;
        }
        _writeDone.notify_all();
    }
}

void SqliteDatabase::CommitBatch(const std::vector<Write*>& batch)
{
    try {
        Run(_writer, "BEGIN IMMEDIATE", {});
    } catch (...) {
        for (Write* w : batch)
            w->error = std::current_exception();
        return;
    }
    // A failing write undoes only itself; the others of the batch still commit.
    for (Write* w : batch) {
        try {
            Run(_writer, "SAVEPOINT one_write", {});
            w->result = w->work(_writer);
            Run(_writer, "RELEASE one_write", {});
        } catch (...) {
            w->error = std::current_exception();
            try {
                Run(_writer, "ROLLBACK TO one_write", {});
                Run(_writer, "RELEASE one_write", {});
            } catch (const DatabaseError&) {
            }
        }
    }
    try {
        Run(_writer, "COMMIT", {});
    } catch (...) {
        const auto error = std::current_exception();
        try {
            Run(_writer, "ROLLBACK", {});
        } catch (const DatabaseError&) {
        }
        for (Write* w : batch)
            w->error = error;
    }
}

SqlResult SqliteDatabase::Run(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
    const std::unique_ptr<sqlite3_stmt, StatementCloser> stmt(raw);
    for (size_t i = 0; i < params.size(); ++i) {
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
            throw DatabaseError(std::string("sqlite step: ") + sqlite3_errmsg(db));
        SqlRow row;
        for (int c = 0; c < sqlite3_column_count(raw); ++c) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
            if (text)
                row.emplace_back(std::string(text, static_cast<size_t>(sqlite3_column_bytes(raw, c))));
            else
                row.emplace_back(std::nullopt);
        }
        result.rows.push_back(std::move(row));
    }
    result.affected = sqlite3_stmt_readonly(raw) ? 0 : sqlite3_changes(db);
    return result;
}
