/*
 * Counts open connections in all and per address under one mutex, and when full makes room by
 * asking an idle one to close. A successful Open must be paired with Close, which is what lowers
 * the counts; asking a member to close only starts that.
 */
#include "http/ConnectionTable.h"

#include <vector>

ConnectionTable::ConnectionTable(size_t total, size_t perAddress)
    : _totalLimit(total)
    , _perAddress(perAddress)
{
}

bool ConnectionTable::Open(const std::string& address, const std::shared_ptr<Member>& member)
{
    std::lock_guard lock(_mutex);
    auto& count = _byAddress[address];
    if (count >= _perAddress || (_members.size() >= _totalLimit && !MakeRoom())) {
        // operator[] made this entry; without the erase each refused new address would leave one
        // behind.
        if (count == 0)
            _byAddress.erase(address);
        return false;
    }
    ++count;
    _members.emplace(member.get(), Entry { address, member });
    _total = _members.size();
    return true;
}

void ConnectionTable::Close(const std::string& address, const Member* member)
{
    std::lock_guard lock(_mutex);
    // A member that Open refused is not in the map and must not lower the counts.
    if (_members.erase(member) == 0)
        return;
    if (_evicting > 0)
        --_evicting;
    if (const auto it = _byAddress.find(address); it != _byAddress.end() && --it->second == 0)
        _byAddress.erase(it);
    _total = _members.size();
}

bool ConnectionTable::MakeRoom()
{
    // A few connections over the limit while the idle ones close; never more than the limit's
    // tenth, so a flood of new connections cannot grow the table without bound.
    if (_evicting > _totalLimit / 10)
        return false;
    std::shared_ptr<Member> oldest;
    std::int64_t oldestSince = 0;
    for (const auto& [key, entry] : _members) {
        auto locked = entry.member.lock();
        const std::int64_t since = locked ? locked->idleSince.load(std::memory_order_relaxed) : 0;
        if (since != 0 && (!oldest || since < oldestSince)) {
            oldest = std::move(locked);
            oldestSince = since;
        }
    }
    if (!oldest)
        return false;
    // Marked busy so that the next call picks another member while this one is still closing.
    oldest->idleSince = 0;
    oldest->CloseIfIdle();
    ++_evicting;
    return true;
}

void ConnectionTable::StopAll()
{
    // Strong references are taken under the lock and Stop is called after it, so a member that
    // calls Close in turn cannot deadlock.
    std::vector<std::shared_ptr<Member>> members;
    {
        std::lock_guard lock(_mutex);
        for (const auto& [key, entry] : _members)
            if (auto locked = entry.member.lock())
                members.push_back(std::move(locked));
    }
    for (const auto& m : members)
        m->Stop();
}
