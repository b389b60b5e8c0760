#pragma once

#include "store/Database.h"

#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

// One connection to the database file, used by one thread at a time. Each statement text is
// prepared once and kept for the next use of the same text.
class SqliteConnection {
public:
    // Opens (creating) the file. Throws DatabaseError.
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlResult Run(const std::string& sql, const std::vector<SqlValue>& params = {});

private:
    sqlite3_stmt* Prepared(const std::string& sql);

    sqlite3* _db = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> _statements;
};
