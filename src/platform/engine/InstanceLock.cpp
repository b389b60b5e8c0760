/*
 * Guards a folder by opening a file named "lock" in it and taking an exclusive flock, which the
 * kept descriptor holds until the object is destroyed.
 */
#include "platform/engine/InstanceLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceLock::~InstanceLock()
{
    if (_fd >= 0)
        ::close(_fd);
}

InstanceLock::Outcome InstanceLock::Acquire(const std::filesystem::path& folder, std::string& reason)
{
    const std::filesystem::path file = folder / "lock";
    // O_NOFOLLOW: a link planted in the lock's place is refused, not followed; O_NONBLOCK: a pipe
    // there does not stop the start.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = "cannot open " + file.string() + ": " + std::strerror(errno);
        return Outcome::Unusable;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = file.string() + " is not a regular file";
        return Outcome::Unusable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close may overwrite errno before it is compared and reported.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Outcome::Held;
        reason = "cannot lock " + file.string() + ": " + std::strerror(error);
        return Outcome::Unusable;
    }
    // The lock lasts as long as this descriptor stays open, so it is stored only once the lock is
    // taken.
    _fd = fd;
    return Outcome::Taken;
}
