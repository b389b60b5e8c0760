#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The open connections: at most `perAddress` from one client address and `total` in all. When the
// total is reached, the connection idle the longest (waiting for a request) makes room for a new
// one, so idle clients never lock others out.
class ConnectionTable {
public:
    class Member {
    public:
        virtual ~Member() = default;
        // Closes the connection if it is still waiting for a request; any thread.
        virtual void CloseIfIdle() = 0;
        // Ends the connection once its request in flight is answered; any thread.
        virtual void Stop() = 0;

        // Steady-clock nanoseconds since the connection began waiting for a request; 0 while busy.
        std::atomic<std::int64_t> idleSince { 0 };
    };

    ConnectionTable(size_t total, size_t perAddress);

    // False when the address has its fill, or the table is full of connections that are busy.
    bool Open(const std::string& address, const std::shared_ptr<Member>& member);
    void Close(const std::string& address, const Member* member);
    void StopAll();
    size_t Total() const { return _total; }

private:
    struct Entry {
        std::string address;
        std::weak_ptr<Member> member;
    };

    bool MakeRoom();

    const size_t _totalLimit;
    const size_t _perAddress;
    std::mutex _mutex;
    std::unordered_map<const Member*, Entry> _members;
    std::unordered_map<std::string, size_t> _byAddress;
    // Members told to close that have not closed yet: they still hold their descriptor.
    size_t _evicting = 0;
    std::atomic<size_t> _total { 0 };
};
