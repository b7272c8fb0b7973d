/*
 * Holds an exclusive flock on a lock file named by user id, from construction until the descriptor
 * closes; a failed open also leaves Acquired() false.
 */
#include "SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace padhost {

SingleInstance::SingleInstance(const std::string& dir)
{
    std::string base = dir;
    if (base.empty()) {
        const char* rt = std::getenv("XDG_RUNTIME_DIR");
        base = rt && *rt ? rt : "/tmp";
    }
    path_ = base + "/padhost-" + std::to_string(::getuid()) + ".lock";
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    // LOCK_NB makes a second copy fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace padhost
