/*
 * Gives Qt threads a window-message layer: numbered handles, sent and posted messages, and timers.
 * A registry maps each handle to its target, owner thread and that thread's shared state. Posted
 * messages and timers reach the owner through its pump in Qt's event loop, while sent ones from
 * other threads go into the owner's own queue, served on a wake event or while the owner itself
 * waits, and the sender blocks for the result. The registry mutex is released before another lock
 * is taken or target code runs, and no code here holds two threads' state mutexes at once.
 */
#include "messages/Messages.h"
#include "messages/OwnsWindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace plat {
namespace {

// Qt's posted-event queue hands an event to the receiving thread under a lock
// that ThreadSanitizer does not see (Qt is not built with it); these tell it
// that everything the poster wrote before posting happens before the delivery.
inline void HandOver(QEvent* e)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(e);
#else
    (void)e;
#endif
}
inline void TakeOver(QEvent* e)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(e);
#else
    (void)e;
#endif
}

// Posts e to receiver's thread, with the hand-over noted.
void Post(QObject* receiver, QEvent* e)
{
    // Must come first: once posted, the event belongs to Qt and may already be handled and deleted
    // on the other thread.
    HandOver(e);
    QCoreApplication::postEvent(receiver, e);
}

struct ThreadState;

// One blocking send, shared by the sender and the receiving queue. result and done are guarded by
// the mutex of the sender's state, not the receiver's.
struct SentMsg {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadState> sender;
};

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::User + 601);
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 602);

struct PostedEvent : QEvent {
    PostedEvent(HWND h, UINT m, WPARAM w, LPARAM l) : QEvent(kPostedEvent), hwnd(h), msg(m), wp(w), lp(l) {}
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Receives posted messages and wake-ups on the thread it belongs to.
class ThreadPump : public QObject {
public:
    bool event(QEvent* e) override;
};

struct ThreadState {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::shared_ptr<SentMsg>> queue;
    bool dead = false;
    bool wakePending = false;
    ThreadPump* pump = nullptr;                          // owner thread only
    std::map<std::pair<HWND, UINT_PTR>, QTimer*> timers; // owner thread only
};

void Complete(const std::shared_ptr<SentMsg>& s, LRESULT result)
{
    std::lock_guard<std::mutex> lk(s->sender->m);
    s->result = result;
    s->done = true;
    s->sender->cv.notify_all();
}

// Ends the thread's part in the layer when the thread exits: waiting senders
// get 0 and later sends to its windows are dropped.
struct ThreadHolder {
    std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
    ~ThreadHolder()
    {
        std::deque<std::shared_ptr<SentMsg>> pending;
        {
            // dead is set and the queue emptied in one step, so a send either gets in before and
            // is answered here, or sees dead and returns 0 itself.
            std::lock_guard<std::mutex> lk(state->m);
            state->dead = true;
            pending.swap(state->queue);
        }
        for (auto& s : pending)
            Complete(s, 0);
        for (auto& [key, timer] : state->timers)
            delete timer;
        state->timers.clear();
        delete state->pump;
        state->pump = nullptr;
    }
};

thread_local ThreadHolder tHolder;

std::shared_ptr<ThreadState> Current()
{
    auto& st = tHolder.state;
    // Made on first use by the calling thread, because a QObject handles its events on the thread
    // that created it.
    if (!st->pump)
        st->pump = new ThreadPump;
    return st;
}

struct Entry {
    MsgTarget* target;
    std::thread::id owner;
    std::shared_ptr<ThreadState> state;
};

std::mutex gRegistryMutex;
std::unordered_map<HWND, Entry>& Registry()
{
    // Never freed, so targets destroyed while the program's statics go down still find the map.
    static auto* r = new std::unordered_map<HWND, Entry>;
    return *r;
}
// Handles run 0x10000, 0x10004 and on, and a closed one is not given out again, so a late message
// cannot reach a newer window.
std::atomic<std::uintptr_t> gNextHandle{0x10000};

bool Lookup(HWND h, Entry* out)
{
    std::lock_guard<std::mutex> lk(gRegistryMutex);
    auto it = Registry().find(h);
    if (it == Registry().end())
        return false;
    *out = it->second;
    return true;
}

// Runs a message on the owner's thread; the target may be gone by now.
LRESULT Deliver(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    Entry e;
    if (!Lookup(h, &e) || e.owner != std::this_thread::get_id())
        return 0;
    return e.target->WindowProc(msg, wp, lp);
}

void ServeQueue(ThreadState& st)
{
    for (;;) {
        std::shared_ptr<SentMsg> s;
        {
            std::lock_guard<std::mutex> lk(st.m);
            // Cleared under the lock before the empty check: a send after this posts a new wake,
            // so none is left lying.
            st.wakePending = false;
            if (st.queue.empty())
                return;
            // Taken one at a time, because the target may itself send or wait and so serve the
            // rest of this queue from within Deliver.
            s = st.queue.front();
            st.queue.pop_front();
        }
        Complete(s, Deliver(s->hwnd, s->msg, s->wp, s->lp));
    }
}

bool ThreadPump::event(QEvent* e)
{
    TakeOver(e);
    if (e->type() == kPostedEvent) {
        auto* p = static_cast<PostedEvent*>(e);
        Deliver(p->hwnd, p->msg, p->wp, p->lp);
        return true;
    }
    if (e->type() == kWakeEvent) {
        ServeQueue(*tHolder.state);
        return true;
    }
    return QObject::event(e);
}

} // namespace

MsgTarget::MsgTarget() : hwnd_(reinterpret_cast<HWND>(gNextHandle.fetch_add(4)))
{
    auto st = Current();
    std::lock_guard<std::mutex> lk(gRegistryMutex);
    Registry()[hwnd_] = Entry{this, std::this_thread::get_id(), st};
}

MsgTarget::~MsgTarget()
{
    DetachHandle();
}

// Once the entry is gone, messages still under way are dropped or answered with 0. A second call,
// such as the destructor's after an earlier one, does nothing.
void MsgTarget::DetachHandle()
{
    std::shared_ptr<ThreadState> st;
    {
        std::lock_guard<std::mutex> lk(gRegistryMutex);
        auto it = Registry().find(hwnd_);
        if (it == Registry().end())
            return;
        if (it->second.target != this)
            return;
        st = it->second.state;
        Registry().erase(it);
    }
    // Timers may be touched only on their own thread; when called from another one they stay and
    // end themselves at their next timeout.
    if (st.get() == tHolder.state.get()) {
        for (auto it = st->timers.begin(); it != st->timers.end();) {
            if (it->first.first == hwnd_) {
                delete it->second;
                it = st->timers.erase(it);
            } else {
                ++it;
            }
        }
    }
}

bool IsWindow(HWND hwnd)
{
    Entry e;
    return Lookup(hwnd, &e);
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Entry e;
    if (!Lookup(hwnd, &e))
        return 0;
    if (e.owner == std::this_thread::get_id())
        return e.target->WindowProc(msg, wp, lp);

    auto me = Current();
    auto s = std::make_shared<SentMsg>();
    s->hwnd = hwnd;
    s->msg = msg;
    s->wp = wp;
    s->lp = lp;
    s->sender = me;
    {
        std::lock_guard<std::mutex> lk(e.state->m);
        if (e.state->dead)
            return 0;
        e.state->queue.push_back(s);
        // Reaches an owner blocked in its own SendMessage or in WaitServing; the wake event
        // reaches one in Qt's event loop.
        e.state->cv.notify_all();
        if (!e.state->wakePending && e.state->pump) {
            e.state->wakePending = true;
            Post(e.state->pump, new QEvent(kWakeEvent));
        }
    }
    std::unique_lock<std::mutex> lk(me->m);
    // Serving our own queue while waiting lets two threads send to each other without deadlock.
    // The mutex is let go first because ServeQueue takes it.
    while (!s->done) {
        if (!me->queue.empty()) {
            lk.unlock();
            ServeQueue(*me);
            lk.lock();
            continue;
        }
        me->cv.wait(lk);
    }
    return s->result;
}

bool PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Entry e;
    if (!Lookup(hwnd, &e))
        return false;
    // Held across the post, so the owner cannot mark itself dead and delete its pump in between.
    std::lock_guard<std::mutex> lk(e.state->m);
    if (e.state->dead || !e.state->pump)
        return false;
    Post(e.state->pump, new PostedEvent(hwnd, msg, wp, lp));
    return true;
}

namespace {
void StartTimerHere(ThreadState& st, HWND hwnd, UINT_PTR id, UINT ms)
{
    auto key = std::make_pair(hwnd, id);
    // A second SetTimer with the same id restarts the same timer: 500 ms, then 100 ms, leaves one
    // timer at 100 ms.
    QTimer*& t = st.timers[key];
    if (!t) {
        t = new QTimer(st.pump);
        QObject::connect(t, &QTimer::timeout, [hwnd, id]() {
            if (!IsWindow(hwnd)) {
                KillTimer(hwnd, id);
                return;
            }
            Deliver(hwnd, WM_TIMER, id, 0);
        });
    }
    t->start(static_cast<int>(ms));
}
} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs)
{
    Entry e;
    if (!Lookup(hwnd, &e))
        return 0;
    if (e.owner == std::this_thread::get_id()) {
        StartTimerHere(*e.state, hwnd, id, elapseMs);
    } else {
        std::lock_guard<std::mutex> lk(e.state->m);
        if (e.state->dead || !e.state->pump)
            return 0;
        auto st = e.state;
        QMetaObject::invokeMethod(
            e.state->pump,
            [st, hwnd, id, elapseMs]() {
                if (IsWindow(hwnd))
                    StartTimerHere(*st, hwnd, id, elapseMs);
            },
            Qt::QueuedConnection);
    }
    return id;
}

bool KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& st = tHolder.state;
    auto it = st->timers.find(std::make_pair(hwnd, id));
    if (it != st->timers.end()) {
        it->second->stop();
        // Not deleted at once, because the call can come from this timer's own timeout.
        it->second->deleteLater();
        st->timers.erase(it);
        return true;
    }
    Entry e;
    if (!Lookup(hwnd, &e) || e.owner == std::this_thread::get_id())
        return false;
    std::lock_guard<std::mutex> lk(e.state->m);
    if (e.state->dead || !e.state->pump)
        return false;
    QMetaObject::invokeMethod(
        e.state->pump, [hwnd, id]() { KillTimer(hwnd, id); }, Qt::QueuedConnection);
    // Says the request was queued, not that such a timer existed.
    return true;
}

void ServeSentMessages()
{
    ServeQueue(*Current());
}

bool OwnsWindows()
{
    const std::thread::id me = std::this_thread::get_id();
    std::lock_guard<std::mutex> lk(gRegistryMutex);
    for (const auto& [hwnd, entry] : Registry())
        if (entry.owner == me)
            return true;
    return false;
}

// Serves sent messages only, not posted ones or timers. done is tested at least once, even with a
// timeout of 0, and a negative timeout means no limit.
bool WaitServing(const std::function<bool()>& done, int timeoutMs)
{
    auto me = Current();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ServeQueue(*me);
        if (done())
            return true;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline)
            return false;
        std::unique_lock<std::mutex> lk(me->m);
        // Waits in slices of 2 ms because done may turn true without anyone notifying cv.
        me->cv.wait_for(lk, std::chrono::milliseconds(2), [&] { return !me->queue.empty(); });
    }
}

} // namespace plat
