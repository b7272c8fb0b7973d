#include "ScreenSettle.h"

#include <QEventLoop>
#include <QTimer>

void ScreenSettle::Wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (whileWaiting)
        QTimer::singleShot(0, &loop, [this] { whileWaiting(); });
    ++depth_;
    loop.exec();
    --depth_;
    // After the step that waited, not in its middle.
    if (depth_ == 0 && !held_.empty())
        QTimer::singleShot(0, &context_, [this] { RunHeld(); });
}

void ScreenSettle::Hold(std::function<void()> entry)
{
    if (!Waiting()) {
        entry();
        return;
    }
    held_.push_back(std::move(entry));
}

void ScreenSettle::RunHeld()
{
    // An entry may wait again and hold more: those run after their own wait.
    while (!held_.empty() && !Waiting()) {
        std::function<void()> entry = std::move(held_.front());
        held_.pop_front();
        entry();
    }
}
