#pragma once
#include <string>

// One PadHost per user: an exclusive lock on a file in the user's runtime
// folder, held for the program's life and dropped by the kernel when it ends.
namespace padhost {

class SingleInstance {
public:
    // dir: the runtime folder; "" takes $XDG_RUNTIME_DIR (then /tmp).
    explicit SingleInstance(const std::string& dir = "");
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // False when another copy holds the lock.
    bool Acquired() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace padhost
