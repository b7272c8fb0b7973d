/*
 * Carries SIGTERM and SIGINT from the signal handler to the Qt event loop: the handler sets a flag
 * and writes a byte to a socket pair, and a notifier on the other end calls onTerm.
 */
#include "process/TermSignal.h"

#include <QSocketNotifier>

#include <atomic>

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace plat {
namespace {
int gPipe[2] = {-1, -1};
std::atomic<bool> gArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSignal(int)
{
    gArrived.store(true, std::memory_order_relaxed);
    char c = 1;
    ssize_t ignored = write(gPipe[1], &c, 1);
    (void)ignored;
}
} // namespace

void CallOnTermSignal(std::function<void()> onTerm)
{
    if (gPipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [onTerm = std::move(onTerm)]() {
        // Takes up to 16 waiting bytes at once, so signals in quick succession can share one
        // onTerm call.
        char buf[16];
        ssize_t ignored = read(gPipe[0], buf, sizeof buf);
        (void)ignored;
        onTerm();
    });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // The handlers go in last, when the socket they write to is open.
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool TermSignalArrived()
{
    return gArrived.load(std::memory_order_relaxed);
}

} // namespace plat
