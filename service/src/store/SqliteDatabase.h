#pragma once

#include "store/ConnectionPool.h"
#include "store/Database.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

struct sqlite3;

// The embedded engine: one file in WAL mode with synchronous=FULL, so a write is on disk before it
// is acknowledged. One writer thread owns the only writing connection; writes that arrive while it
// commits wait and then go together in the next transaction (each in its own savepoint), so many
// writers share one disk flush. Reads run meanwhile on their own connections, as WAL allows.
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
    using Work = std::function<SqlResult(sqlite3*)>;
    struct Write {
        Work work;
        SqlResult result;
        std::exception_ptr error;
        bool done = false;
    };

    static sqlite3* Open(const std::string& path);
    static SqlResult Run(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& params);
    SqlResult Enqueue(Work work);
    void WriterLoop();
    void CommitBatch(const std::vector<Write*>& batch);

    std::string _path;
    sqlite3* _writer = nullptr;
    ConnectionPool<sqlite3> _readers;
    std::vector<Write*> _queue;
    bool _stopping = false;
    std::mutex _writeMutex;
    std::condition_variable _writeQueued;
    std::condition_variable _writeDone;
    std::thread _writerThread;
};
