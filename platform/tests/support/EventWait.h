#pragma once
// A wait that keeps this thread's Qt events served, for conditions that the
// events themselves bring about (a window shown, a signal delivered).
#include <QCoreApplication>
#include <QDeadlineTimer>

namespace test_support {

// Serves this thread's events until done() holds or ms have passed; its last
// answer.
template <class F> bool WaitUntil(F&& done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Serves this thread's events for ms milliseconds (a span the test needs to
// pass, such as a recording's length).
inline void ServeFor(int ms)
{
    WaitUntil([] { return false; }, ms);
}

} // namespace test_support
