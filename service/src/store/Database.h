#pragma once

#include <cstdint>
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
    // Brings the schema to the newest version, holding the engine's exclusive lock meanwhile, so
    // processes starting together migrate once.
    virtual void Migrate() = 0;
    // The engine and where its data lives, without any password.
    virtual std::string Describe() const = 0;
    // Announcements between processes; engines without them have readers poll.
    virtual void Notify(const std::string&) { }
    virtual std::unique_ptr<ChangeSignal> Listen(const std::string&) { return nullptr; }
};
