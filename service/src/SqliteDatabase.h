#pragma once

#include "Database.h"

#include <mutex>

struct sqlite3;

// The embedded engine: one file in WAL mode with synchronous=FULL, so a write is on disk before it
// is acknowledged. One connection behind a mutex: one writer at a time, as SQLite wants.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
    void Migrate() override;
    std::string Describe() const override;

private:
    SqlResult ExecuteLocked(const std::string& sql, const std::vector<SqlValue>& params);

    std::string _path;
    sqlite3* _db = nullptr;
    std::mutex _mutex;
};
