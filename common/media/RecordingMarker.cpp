/*
 * Keeps a small marker file beside a recording and holds an exclusive flock on it while the
 * recording runs. Create writes and locks it, Remove deletes it, and Read and Hold examine a
 * marker by path. The kernel drops the lock when the process ends, so a marker that can be locked
 * has no live holder.
 */
#include "RecordingMarker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "PathUtil.h"

RecordingMarker::~RecordingMarker()
{
    // Closing releases the lock but leaves the file on disk; Remove is what deletes it.
    if (fd_ >= 0)
        close(fd_);
}

std::string RecordingMarker::PathFor(const std::string& recording)
{
    return recording + kSuffix;
}

std::string RecordingMarker::RecordingOf(const std::string& marker)
{
    const std::size_t n = std::strlen(kSuffix);
    // A name that is nothing but the suffix has no recording and gives an empty string too.
    if (marker.size() <= n || marker.compare(marker.size() - n, n, kSuffix) != 0)
        return {};
    return marker.substr(0, marker.size() - n);
}

std::string RecordingMarker::Now()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &tm);
    return text;
}

bool RecordingMarker::Create(const std::string& recording, std::string* error)
{
    Remove();
    const std::string path = PathFor(recording);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The message is built before close, which could change errno. The file stays, since
        // another process may hold it.
        if (error)
            *error = "marker " + path + ": " + std::strerror(errno);
        if (fd >= 0)
            close(fd);
        return false;
    }
    const std::string text =
        "pid=" + std::to_string(getpid()) + "\nstarted=" + Now() + "\nfolder=" + GetExeDirA() + "\n";
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) || fdatasync(fd) != 0) {
        if (error)
            *error = "marker " + path + ": " + std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void RecordingMarker::Remove()
{
    if (fd_ < 0)
        return;
    // Deleted while still locked, so nobody can lock it under this path in between.
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    path_.clear();
}

bool RecordingMarker::Read(const std::string& marker, Info* info)
{
    std::ifstream in(marker);
    if (!in)
        return false;
    Info got;
    for (std::string line; std::getline(in, line);) {
        // Splits at the first equals sign, so a folder may contain more of them.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "pid")
            got.pid = std::strtol(value.c_str(), nullptr, 10);
        else if (key == "started")
            got.started = value;
        else if (key == "folder")
            got.folder = value;
    }
    if (info)
        *info = got;
    return true;
}

// Returns a descriptor that the caller must close; the lock lasts as long as it is open. It does
// not wait, and -1 covers both a marker that cannot be opened and one that is held. A symbolic
// link as the last part of the path is refused.
int RecordingMarker::Hold(const std::string& marker)
{
    const int fd = open(marker.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}
