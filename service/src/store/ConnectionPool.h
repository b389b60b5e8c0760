#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Database connections shared by the request threads: each call borrows one, waiting while all
// are lent out. The pool owns them.
template <class Connection> class ConnectionPool {
public:
    ConnectionPool() = default;
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void Add(std::unique_ptr<Connection> c)
    {
        std::lock_guard lock(_mutex);
        _idle.push_back(c.get());
        _all.push_back(std::move(c));
    }

    // Runs `work` with a borrowed connection, given back whatever happens.
    template <class Work> auto With(Work&& work)
    {
        const Loan loan { *this, *Acquire() };
        return work(loan.connection);
    }

private:
    struct Loan {
        ConnectionPool& pool;
        Connection& connection;
        ~Loan() { pool.Release(&connection); }
    };

    Connection* Acquire()
    {
        std::unique_lock lock(_mutex);
        _released.wait(lock, [this] { return !_idle.empty(); });
        Connection* c = _idle.back();
        _idle.pop_back();
        return c;
    }

    void Release(Connection* c)
    {
        {
            std::lock_guard lock(_mutex);
            _idle.push_back(c);
        }
        _released.notify_one();
    }

    std::vector<std::unique_ptr<Connection>> _all;
    std::vector<Connection*> _idle;
    std::mutex _mutex;
    std::condition_variable _released;
};
