#pragma once
// A wait that keeps this thread's Qt events served, for conditions that the
// events themselves bring about (a window shown, a signal delivered).
#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>
#include <thread>

namespace test_support {

// Serves this thread's events until done() holds or ms have passed; its last
// answer. Between rounds it yields a millisecond, so that a condition another
// thread or process brings about is not starved of the processor.
template <class F> bool WaitUntil(F&& done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// Serves this thread's events for ms milliseconds: only for a span the test
// needs to pass (a recording's length, a time the program must let go by),
// never to let something settle.
inline void ServeFor(int ms)
{
    WaitUntil([] { return false; }, ms);
}

} // namespace test_support
