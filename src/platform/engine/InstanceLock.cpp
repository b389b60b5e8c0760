/*
 * Takes a non-blocking exclusive flock on a file in the data folder and keeps its descriptor open,
 * since closing it gives the lock up.
 */
#include "platform/engine/InstanceLock.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    if (_fd >= 0)
        ::close(_fd);
}

bool InstanceLock::Acquire(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "lock";
    // O_NOFOLLOW: a link planted in the lock's place is refused, not followed.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Warning("InstanceLock.Acquire() / cannot open " + file.string() + ": " + std::strerror(errno)
            + "; a second game on this folder would not be noticed");
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, as close() may overwrite errno.
        const int error = errno;
        ::close(fd);
        // Only a lock held elsewhere refuses the start; other failures are logged and pass.
        if (error == EWOULDBLOCK)
            return false;
        Log::Warning("InstanceLock.Acquire() / cannot lock " + file.string() + ": " + std::strerror(error));
        return true;
    }
    // Set on success alone, so otherwise the destructor closes nothing.
    _fd = fd;
    return true;
}
