#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Database connections shared by the request threads: each call borrows one, waiting while all
// are lent out. The pool owns them and closes them with `close`.
template <class Connection> class ConnectionPool {
public:
    explicit ConnectionPool(std::function<void(Connection*)> close)
        : _close(std::move(close))
    {
    }
    ~ConnectionPool()
    {
        for (Connection* c : _all)
            _close(c);
    }
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    void Add(Connection* c)
    {
        std::lock_guard lock(_mutex);
        _all.push_back(c);
        _idle.push_back(c);
    }

    // Runs `work` with a borrowed connection, given back whatever happens.
    template <class Work> auto With(Work&& work)
    {
        Connection* c = Acquire();
        try {
            auto result = work(c);
            Release(c);
            return result;
        } catch (...) {
            Release(c);
            throw;
        }
    }

private:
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

    std::function<void(Connection*)> _close;
    std::vector<Connection*> _all;
    std::vector<Connection*> _idle;
    std::mutex _mutex;
    std::condition_variable _released;
};
