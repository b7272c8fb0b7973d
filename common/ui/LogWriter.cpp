/*
 * Keeps one descriptor for the process, guarded by one mutex. A write first passes through
 * OpenLocked, which opens the file when needed or restarts it when too large, and then appends one
 * stamped line. Closing resets the descriptor, which makes the next open delete the old file.
 */
#include "LogWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include "PathUtil.h"

QString LogFileName;

namespace {
int gFd = -1;
std::mutex gMutex;
constexpr off_t kMaxLog = 1048576;

int OpenFresh(const std::string& path)
{
    unlink(path.c_str());
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

// The caller must hold gMutex; it is not recursive, so locking it here would deadlock.
int OpenLocked()
{
    const std::string path = GetExeDirA() + LogFileName.toStdString();
    if (gFd < 0) {
        gFd = OpenFresh(path);
        if (gFd < 0)
            return -1;
    }
    struct stat st {};
    // Measured before the write, so a file of exactly 1048576 bytes still takes one more line and
    // is restarted at the next.
    if (fstat(gFd, &st) == 0 && st.st_size > kMaxLog) {
        close(gFd);
        gFd = OpenFresh(path);
        if (gFd < 0)
            return -1;
    }
    lseek(gFd, 0, SEEK_END);
    return 0;
}
} // namespace

int OpenLogFile()
{
    std::lock_guard<std::mutex> lk(gMutex);
    return OpenLocked();
}

int WriteLog(const char* text)
{
    std::lock_guard<std::mutex> lk(gMutex);
    if (OpenLocked() != 0)
        return -1;
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    struct tm lt {};
    localtime_r(&tv.tv_sec, &lt);
    std::string line(1024, '\0');
    int n = std::snprintf(line.data(), line.size(), "[%02d:%02d:%02d:%03d] : %s \r\n", lt.tm_hour, lt.tm_min, lt.tm_sec,
                          static_cast<int>(tv.tv_usec / 1000), text ? text : "");
    if (n < 0)
        return 0;
    // snprintf returns the length it needed, so 1024 or more means the text was cut. The kept
    // length is then 1023, and bytes 1020 to 1022 become the space, CR and LF.
    if (n >= static_cast<int>(line.size())) {
        // A long text keeps its line end.
        n = static_cast<int>(line.size()) - 1;
        line[n - 3] = ' ';
        line[n - 2] = '\r';
        line[n - 1] = '\n';
    }
    ssize_t w = write(gFd, line.data(), static_cast<size_t>(n));
    return w < 0 ? -1 : static_cast<int>(w);
}

void CloseLogFile()
{
    std::lock_guard<std::mutex> lk(gMutex);
    if (gFd >= 0)
        close(gFd);
    gFd = -1;
}
