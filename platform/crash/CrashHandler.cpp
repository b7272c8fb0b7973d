/*
 * Leaves a stack dump on disk when the process dies of a fatal signal and lets a later run find
 * it. InstallCrashHandler does beforehand what a signal handler must not: it copies the texts into
 * fixed buffers, takes the UTC offset, loads the unwinder and sets up a separate stack.
 * OnFatalSignal then writes the dump, names it in the file crash.last and lets the signal end the
 * process. TakeLastCrashReport reads that name once and removes the marker.
 */
#include "crash/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

namespace plat {
namespace {

// Fixed arrays, because the handler must not allocate. File names are appended directly, so the
// folder has to end with its separator.
char gFolder[1024];
char gFatal[256];
long gUtcOffset = 0; // seconds east of UTC, taken at installation
const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// buf must already be zero-terminated. Text that does not fit is cut, and the last byte stays free
// for the terminator.
void Append(char* buf, size_t cap, const char* s)
{
    size_t n = strlen(buf);
    while (*s && n + 1 < cap)
        buf[n++] = *s++;
    buf[n] = '\0';
}

// Digits come out lowest first and are reversed at the end: 7 with width 2 gives "7", then "70",
// then "07". The do loop makes 0 print as one digit.
void AppendNum(char* buf, size_t cap, unsigned long long v, int width, int base)
{
    char tmp[32];
    int i = 0;
    do {
        int d = static_cast<int>(v % base);
        tmp[i++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
        v /= base;
    } while (v && i < 31);
    while (i < width && i < 31)
        tmp[i++] = '0';
    char out[32];
    for (int k = 0; k < i; ++k)
        out[k] = tmp[i - 1 - k];
    out[i] = '\0';
    Append(buf, cap, out);
}

// Civil date from days since 1970-01-01 (no library calls: signal-safe).
void CivilFromDays(long z, int* y, unsigned* m, unsigned* d)
{
    // Moves day 0 to 1 March of year 0, so that the leap day falls at the end of a year.
    // 1970-01-01 becomes 719468: era 4, year 1969, day 306, month 10 from March, which is January,
    // and so 1970.
    z += 719468;
    // Division truncates toward zero; the subtraction makes negative days round down instead.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long yy = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int>(yy + (*m <= 2));
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    const long t = static_cast<long>(time(nullptr)) + gUtcOffset;
    long days = t / 86400, secs = t % 86400;
    // A negative time leaves a negative remainder: -1 becomes second 86399 of the day before.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    int y;
    unsigned mo, d;
    CivilFromDays(days, &y, &mo, &d);

    char path[1200] = "";
    Append(path, sizeof path, gFolder);
    AppendNum(path, sizeof path, static_cast<unsigned>(y), 4, 10);
    AppendNum(path, sizeof path, mo, 2, 10);
    AppendNum(path, sizeof path, d, 2, 10);
    AppendNum(path, sizeof path, static_cast<unsigned long long>(secs / 3600), 2, 10);
    AppendNum(path, sizeof path, static_cast<unsigned long long>(secs / 60 % 60), 2, 10);
    AppendNum(path, sizeof path, static_cast<unsigned long long>(secs % 60), 2, 10);
    Append(path, sizeof path, ".dmp");

    // The name is precise to the second, so a second crash within it replaces the first dump. Only
    // the owner may read it.
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char head[256] = "signal ";
        AppendNum(head, sizeof head, static_cast<unsigned>(sig), 1, 10);
        Append(head, sizeof head, "\naddress 0x");
        AppendNum(head, sizeof head, reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 1, 16);
        Append(head, sizeof head, "\nstack:\n");
        ssize_t ignored = write(fd, head, strlen(head));
        (void)ignored;
        void* frames[64];
        int n = backtrace(frames, 64);
        // Writes straight to the descriptor, whereas backtrace_symbols would call malloc, which
        // may be what crashed.
        backtrace_symbols_fd(frames, n, fd);
        close(fd);

        // Reached only if the dump could be opened, so the marker does not name a file that was
        // never created.
        char marker[1200] = "";
        Append(marker, sizeof marker, gFolder);
        Append(marker, sizeof marker, "crash.last");
        int mfd = open(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (mfd >= 0) {
            ignored = write(mfd, path, strlen(path));
            close(mfd);
        }
    }
    ssize_t ignored = write(2, gFatal, strlen(gFatal));
    ignored = write(2, "\n", 1);
    (void)ignored;

    // With the default action restored, the raised signal ends the process as if unhandled, so its
    // parent sees the true cause.
    signal(sig, SIG_DFL);
    raise(sig);
}

} // namespace

void InstallCrashHandler(const std::string& folder, const std::string& fatalText)
{
    snprintf(gFolder, sizeof gFolder, "%s", folder.c_str());
    snprintf(gFatal, sizeof gFatal, "%s", fatalText.c_str());
    time_t now = time(nullptr);
    struct tm lt {};
    localtime_r(&now, &lt);
    gUtcOffset = lt.tm_gmtoff;

    // backtrace() loads its unwinder on first use; do that now, not in the handler.
    void* warm[2];
    backtrace(warm, 2);

    // Static, since the handler uses it after this function has returned. Without it, a stack
    // overflow would leave the handler no room to run. sigaltstack applies to the calling thread.
    static std::vector<char> altStack(1 << 16);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);

    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    // SA_RESETHAND drops the handler on entry, so a repeat of the same signal inside it does not
    // start it again.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals)
        sigaction(s, &sa, nullptr);
}

std::string TakeLastCrashReport(const std::string& folder)
{
    const std::string marker = folder + "crash.last";
    std::ifstream in(marker);
    if (!in)
        return {};
    std::string path;
    std::getline(in, path);
    in.close();
    // Removing the marker makes each crash be reported once; the dump itself stays. Without a
    // marker the result is empty.
    unlink(marker.c_str());
    return path;
}

} // namespace plat
