#pragma once

#include <filesystem>
#include <stdexcept>

// One running game per data folder: an exclusive lock on the file "lock" in the folder, held
// for the whole run and let go by the system however the process ends.
class InstanceLock {
public:
    // Another process holds the lock of the folder.
    class Held : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds it; the file is then left as it was. A folder where no
    // lock can be made (read-only, a link in the lock's place) gives one log line and true.
    bool Acquire(const std::filesystem::path& folder);

private:
    int _fd = -1;
};
