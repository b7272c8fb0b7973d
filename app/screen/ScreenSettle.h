#pragma once
#include <QObject>

#include <deque>
#include <functional>

// Lets the X server unmap the windows just hidden and the windows below
// repaint before the screen is read: a nested loop serves events until the
// time is up, without spinning. Entries that would start other work in the
// middle of the step that waits (hot keys, socket messages, the recording
// panel's messages) are held meanwhile and run in their order once control
// is back in the loop that ran the step.
class ScreenSettle {
public:
    ScreenSettle() = default;
    ScreenSettle(const ScreenSettle&) = delete;
    ScreenSettle& operator=(const ScreenSettle&) = delete;

    void Wait(int ms);
    bool Waiting() const { return depth_ > 0; }
    // Runs the entry after the wait when one runs, else at once.
    void Hold(std::function<void()> entry);
    // Entries held and not yet run.
    std::size_t Held() const { return held_.size(); }

    // Runs inside each wait's loop before its end; tests send from here.
    std::function<void()> whileWaiting;

private:
    void RunHeld();

    int depth_ = 0;
    std::deque<std::function<void()>> held_;
    // Held entries run through it; they are dropped with it.
    QObject context_;
};
