#pragma once

#include "store/ConnectionPool.h"
#include "store/Database.h"
#include "store/SqliteConnection.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The embedded engine: one file in WAL mode with synchronous=FULL, so a write is on disk before it
// is acknowledged. One writer thread owns the only writing connection; writes that arrive while it
// commits wait and then go together in the next transaction (each in its own savepoint), so many
// writers share one disk flush. Reads run meanwhile on their own connections, as WAL allows.
// The file and its side files are the owner's only (0600), in a folder made 0700 when missing.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) override;
    void Transaction(const std::function<void(Executor&)>& work) override;
    void Migrate() override;
    std::string Describe() const override;

private:
    using Work = std::function<SqlResult(SqliteConnection&)>;
    struct Write {
        Work work;
        SqlResult result;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable finished;
    };

    // Makes the folder and an empty file private when they are missing; warns when they are open to others.
    static void PrepareFile(const std::string& path);
    SqlResult Enqueue(Work work);
    void WriterLoop();
    void CommitBatch(const std::vector<Write*>& batch);

    std::string _path;
    std::unique_ptr<SqliteConnection> _writer;
    ConnectionPool<SqliteConnection> _readers;
    std::vector<Write*> _queue;
    bool _stopping = false;
    std::mutex _writeMutex;
    std::condition_variable _writeQueued;
    std::thread _writerThread;
};
