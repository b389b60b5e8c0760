#include "store/SqliteDatabase.h"

#include "store/Schema.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Opened as concurrent reads need them.
constexpr int kReaders = 16;

class WriterExecutor : public Executor {
public:
    explicit WriterExecutor(SqliteConnection& connection)
        : _connection(connection)
    {
    }
    SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params) override
    {
        return _connection.Run(sql, params);
    }
    // The only writer runs one transaction at a time already.
    void Lock(const std::string&) override { }

private:
    SqliteConnection& _connection;
};

std::string Mode(fs::perms perms)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(perms & fs::perms::mask));
    return text;
}

void WarnIfOpen(const fs::path& path, const char* what, const char* wanted)
{
    std::error_code error;
    const fs::perms perms = fs::status(path, error).permissions();
    if (error || (perms & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none)
        return;
    std::fprintf(stderr, "store: warning: the database %s %s is open to other users (mode %s); make it %s\n", what,
        path.c_str(), Mode(perms).c_str(), wanted);
}

} // namespace

void SqliteDatabase::PrepareFile(const std::string& path)
{
    const fs::path file = fs::absolute(path);
    const fs::path folder = file.parent_path();
    if (!fs::exists(folder)) {
        fs::create_directories(folder.parent_path());
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw DatabaseError("cannot make the database folder " + folder.string() + ": " + std::strerror(errno));
    } else {
        WarnIfOpen(folder, "folder", "0700");
    }
    // SQLite gives its -wal and -shm files the mode of the database file.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    else if (errno == EEXIST)
        WarnIfOpen(file, "file", "0600");
    else
        throw DatabaseError("cannot make the database file " + file.string() + ": " + std::strerror(errno));
}

SqliteDatabase::SqliteDatabase(const std::string& path)
    : _path(path)
    , _readers([path] { return std::make_unique<SqliteConnection>(path); }, kReaders)
{
    PrepareFile(path);
    _writer = std::make_unique<SqliteConnection>(path);
    _writer->Run("PRAGMA journal_mode=WAL");
    _writer->Run("PRAGMA synchronous=FULL");
    _writer->Run("PRAGMA foreign_keys=ON");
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
}

SqlResult SqliteDatabase::Execute(const std::string& sql, const std::vector<SqlValue>& params)
{
    if (!IsRead(sql))
        return Enqueue([&sql, &params](SqliteConnection& writer) { return writer.Run(sql, params); });
    return _readers.With([&sql, &params](SqliteConnection& reader) { return reader.Run(sql, params); });
}

void SqliteDatabase::Transaction(const std::function<void(Executor&)>& work)
{
    Enqueue([&work](SqliteConnection& writer) {
        WriterExecutor executor(writer);
        work(executor);
        return SqlResult {};
    });
}

void SqliteDatabase::Migrate()
{
    Enqueue([](SqliteConnection& writer) {
        Schema::Apply(
            [&writer](const std::string& sql, const std::vector<SqlValue>& params) { return writer.Run(sql, params); },
            "INTEGER PRIMARY KEY AUTOINCREMENT");
        return SqlResult {};
    });
}

std::string SqliteDatabase::Describe() const { return "sqlite:" + _path; }

SqlResult SqliteDatabase::Enqueue(Work work)
{
    Write write;
    write.work = std::move(work);
    std::unique_lock lock(_writeMutex);
    _queue.push_back(&write);
    _writeQueued.notify_one();
    write.finished.wait(lock, [&write] { return write.done; });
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
        // Only the batch's own writers wake; each is told under the lock, which its Write
        // (on that writer's stack) outlives.
        std::lock_guard lock(_writeMutex);
        for (Write* w : batch) {
            w->done = true;
            w->finished.notify_one();
        }
    }
}

void SqliteDatabase::CommitBatch(const std::vector<Write*>& batch)
{
    try {
        _writer->Run("BEGIN IMMEDIATE");
    } catch (...) {
        for (Write* w : batch)
            w->error = std::current_exception();
        return;
    }
    // A failing write undoes only itself; the others of the batch still commit.
    for (Write* w : batch) {
        try {
            _writer->Run("SAVEPOINT one_write");
            w->result = w->work(*_writer);
            _writer->Run("RELEASE one_write");
        } catch (...) {
            w->error = std::current_exception();
            try {
                _writer->Run("ROLLBACK TO one_write");
                _writer->Run("RELEASE one_write");
            } catch (const DatabaseError&) {
            }
        }
    }
    try {
        _writer->Run("COMMIT");
    } catch (...) {
        const auto error = std::current_exception();
        try {
            _writer->Run("ROLLBACK");
        } catch (const DatabaseError&) {
        }
        for (Write* w : batch)
            w->error = error;
    }
}
