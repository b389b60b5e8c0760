#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Database connections shared by the request threads: each call borrows one. A call that finds
// none idle opens another while there are fewer than `most`, and waits otherwise. The pool owns
// its connections.
template <class Connection> class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(Opener open, size_t most)
        : _open(std::move(open))
        , _most(most)
    {
    }
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A connection opened beforehand (the first, whose failure should stop the start).
    void Add(std::unique_ptr<Connection> c)
    {
        std::lock_guard lock(_mutex);
        _idle.push_back(c.get());
        _all.push_back(std::move(c));
        ++_opened;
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
        _released.wait(lock, [this] { return !_idle.empty() || _opened < _most; });
        if (!_idle.empty()) {
            Connection* c = _idle.back();
            _idle.pop_back();
            return c;
        }
        // Opened outside the lock: connecting takes a while, and others may give one back meanwhile.
        ++_opened;
        lock.unlock();
        std::unique_ptr<Connection> fresh;
        try {
            fresh = _open();
        } catch (...) {
            lock.lock();
            --_opened;
            lock.unlock();
            _released.notify_one();
            throw;
        }
        Connection* c = fresh.get();
        lock.lock();
        _all.push_back(std::move(fresh));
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

    Opener _open;
    size_t _most;
    size_t _opened = 0;
    std::vector<std::unique_ptr<Connection>> _all;
    std::vector<Connection*> _idle;
    std::mutex _mutex;
    std::condition_variable _released;
};
