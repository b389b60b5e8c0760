#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t affected = 0;
};

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs the statements of one transaction, on its connection: reads see the transaction's writes.
class Executor {
public:
    virtual ~Executor() = default;
    virtual SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Waits until no other transaction holds `key`, then holds it until this one ends: transactions
    // that read and then write the same thing take their turns.
    virtual void Lock(const std::string& key) = 0;
};

// Wakes a reader when another process announced a change: its descriptor turns readable.
class ChangeSignal {
public:
    virtual ~ChangeSignal() = default;
    virtual int Descriptor() const = 0;
    // Takes the pending announcements; false when the signal is lost (the reader falls back to polling).
    virtual bool Drain() = 0;
};

// One SQL engine. Statements are written once for every engine: parameters are $1, $2, ... in
// order of first use, and "{serial}" in a schema statement stands for an auto-numbered primary key.
// Values come back as text. Every call may be made from any thread.
class Database {
public:
    virtual ~Database() = default;

    // Runs one statement with its parameters bound, never spliced into the text. Throws DatabaseError.
    virtual SqlResult Execute(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;
    // Runs `work` as one transaction: all its statements commit, or none when it throws (the
    // exception goes on to the caller). `work` uses only its Executor: on SQLite it runs on the
    // writer's thread. A connection found lost before the commit was sent is made again and
    // `work` run once more from its start, so `work` sets its results, never adds to them.
    virtual void Transaction(const std::function<void(Executor&)>& work) = 0;
    // Brings the schema to the newest version, holding the engine's exclusive lock meanwhile, so
    // processes starting together migrate once.
    virtual void Migrate() = 0;
    // The engine and where its data lives, without any password.
    virtual std::string Describe() const = 0;
    // Announcements between processes; engines without them have readers poll.
    virtual void Notify(const std::string&) { }
    virtual std::unique_ptr<ChangeSignal> Listen(const std::string&) { return nullptr; }

protected:
    // "SELECT ...": a statement that changes nothing (as far as the store's own statements go).
    static bool IsRead(const std::string& sql)
    {
        static const std::string select = "select";
        if (sql.size() < select.size())
            return false;
        for (size_t i = 0; i < select.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(sql[i])) != select[i])
                return false;
        return true;
    }
};
