#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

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

    enum class Outcome {
        Taken,
        Held, // by another process; the file is left as it was
        // No lock can be made (a folder, link or unreadable file in its place, a read-only
        // folder): the guard would be off, so the game must not start. `reason` says why.
        Unusable,
    };

    Outcome Acquire(const std::filesystem::path& folder, std::string& reason);

private:
    int _fd = -1;
};
