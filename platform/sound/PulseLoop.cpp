/*
 * Counts the users of one sound server connection. The first Acquire starts the client thread if
 * there is none, connects and blocks until the context is ready or has failed; later ones just
 * raise the count, and the Release that brings it to zero disconnects. The thread outlives the
 * connection and serves the next Acquire. Waiting rests on signals: state and timer callbacks run
 * on the client thread and wake the waiter, which then reads the state again.
 */
#include "sound/PulseLoop.h"

#include <pulse/pulseaudio.h>

namespace plat {

PulseLoop& PulseLoop::Get()
{
    static PulseLoop* loop = new PulseLoop; // never destroyed: streams may close during exit
    return *loop;
}

pa_context* PulseLoop::Acquire(std::string* error)
{
    // Held through the whole connect, so a second caller waits here and then finds the finished
    // context. It is taken before the loop lock, here and in Release.
    std::lock_guard<std::mutex> lk(mutex_);
    if (users_ > 0 && context_) {
        ++users_;
        return context_;
    }
    if (!loop_) {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
            if (error)
                *error = "cannot start the sound client thread";
            return nullptr;
        }
    }
    pa_threaded_mainloop_lock(loop_);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "tav");
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "tav", props);
    pa_proplist_free(props);
    bool ok = context_ != nullptr;
    if (ok) {
        pa_context_set_state_callback(context_, OnContextState, this);
        ok = pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
    }
    // The loop lock is held since before the connect and given up only inside the wait, so no
    // state change can slip in between reading the state and waiting.
    while (ok) {
        const pa_context_state_t st = pa_context_get_state(context_);
        if (st == PA_CONTEXT_READY)
            break;
        if (!PA_CONTEXT_IS_GOOD(st)) {
            ok = false;
            break;
        }
        pa_threaded_mainloop_wait(loop_);
    }
    if (!ok) {
        // The error number is read from the context, so the text is made before the context is let
        // go. users_ is still unchanged: a failed Acquire needs no Release.
        if (error)
            *error = std::string("no sound server: ") +
                     (context_ ? pa_strerror(pa_context_errno(context_)) : "out of memory");
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        pa_threaded_mainloop_unlock(loop_);
        return nullptr;
    }
    pa_threaded_mainloop_unlock(loop_);
    ++users_;
    return context_;
}

void PulseLoop::Release()
{
    std::lock_guard<std::mutex> lk(mutex_);
    // With two users the count goes from 2 to 1 and the connection stays; only the step from 1 to
    // 0 goes on to disconnect.
    if (users_ == 0 || --users_ > 0)
        return;
    pa_threaded_mainloop_lock(loop_);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    pa_threaded_mainloop_unlock(loop_);
}

namespace {
struct Deadline {
    pa_threaded_mainloop* loop = nullptr;
    bool passed = false;
};

void OnDeadline(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* data)
{
    auto* d = static_cast<Deadline*>(data);
    d->passed = true;
    pa_threaded_mainloop_signal(d->loop, 0);
}
} // namespace

bool PulseLoop::WaitStreamReady(pa_stream* stream, std::chrono::steady_clock::time_point deadline)
{
    if (!stream)
        return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    Deadline d{loop_, left.count() <= 0};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    pa_time_event* timer = nullptr;
    // The time left is carried over, not the deadline itself, because the timer runs on the
    // library's clock: 5 s left becomes its present time plus 5000000.
    if (!d.passed)
        timer = pa_context_rttime_new(pa_stream_get_context(stream),
                                      pa_rtclock_now() + static_cast<pa_usec_t>(left.count()), OnDeadline, &d);
    bool ready = false;
    for (;;) {
        const pa_stream_state_t st = pa_stream_get_state(stream);
        if (st == PA_STREAM_READY) {
            ready = true;
            break;
        }
        // Readiness is tested first, so a stream ready just at the deadline still counts. Without
        // a timer nothing would end the wait for a stalled stream, so that case gives up at once.
        if (!PA_STREAM_IS_GOOD(st) || d.passed || !timer)
            break;
        pa_threaded_mainloop_wait(loop_);
    }
    // The timer points at d in this stack frame and must be gone before the return.
    if (timer)
        api->time_free(timer);
    return ready;
}

void PulseLoop::EndStream(pa_stream*& stream)
{
    if (!stream)
        return;
    // The callbacks go first, as disconnecting changes the stream's state and would otherwise call
    // into an owner that is closing.
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

void PulseLoop::OnContextState(pa_context*, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseLoop*>(self)->loop_, 0);
}

} // namespace plat
