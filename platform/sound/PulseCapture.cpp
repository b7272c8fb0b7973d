/*
 * Records a microphone or the system's sound output through a PulseAudio stream and passes each
 * piece to the caller's function with the time its first frame was recorded. Open acquires the
 * shared context from PulseLoop, connects a stream and waits until it is ready; Close ends the
 * stream and releases the context. The stream callbacks run on the loop's thread, so Open and
 * Close touch the stream only while they hold the loop lock. A later stream failure is kept for
 * Failed and FailureText.
 */
#include "sound/PulseCapture.h"

#include "sound/PulseLoop.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <mutex>

namespace plat {
// The address of this object is the user pointer of both stream callbacks, so it must outlive the
// stream.
struct PulseCapture::Impl {
    pa_stream* stream = nullptr;
    pa_sample_spec spec{};
    DataFn onData;
    // True from a successful Acquire until the matching Release, so that Close gives the context
    // back exactly once.
    bool haveContext = false;
    std::atomic<bool> failed{false};
    mutable std::mutex textMutex;
    std::string failureText;

    // When the oldest sound not yet read was recorded. The stream's latency
    // says how long ago that was, the server's and the device's buffers
    // included, so sound that was held up (a busy client thread, a source
    // that hands over what it has gathered in one go) keeps its own time.
    // A monitor's latency can be negative: the sound plays only later.
    // Until the server's first timing answer, what is readable ends now.
    static std::chrono::steady_clock::time_point FirstFrameTime(pa_stream* s, std::size_t readable,
                                                                const pa_sample_spec& spec)
    {
        const auto now = std::chrono::steady_clock::now();
        pa_usec_t usec = 0;
        int negative = 0;
        // A latency of 50000 dates the first frame 50 ms before now; with the negative flag set it
        // lies 50 ms ahead.
        if (pa_stream_get_latency(s, &usec, &negative) == 0 && usec < kMaxLatencyUsec)
            return negative ? now + std::chrono::microseconds(usec) : now - std::chrono::microseconds(usec);
        // At 44100 Hz in stereo, 3528 readable bytes are 882 frames, so the first one is dated 20
        // ms ago.
        return now - std::chrono::microseconds(pa_bytes_to_usec(readable, &spec));
    }
    // Longer than any buffer of the server: not a latency to believe.
    static constexpr pa_usec_t kMaxLatencyUsec = 30 * PA_USEC_PER_SEC;

    static void OnState(pa_stream* s, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        const pa_stream_state_t st = pa_stream_get_state(s);
        if (st == PA_STREAM_FAILED) {
            std::lock_guard<std::mutex> lk(impl->textMutex);
            // The text is stored before the flag is set, so a caller that sees Failed() finds the
            // reason in place.
            impl->failureText = pa_strerror(pa_context_errno(pa_stream_get_context(s)));
            impl->failed.store(true);
        }
        pa_threaded_mainloop_signal(PulseLoop::Get().Loop(), 0);
    }

    static void OnRead(pa_stream* s, size_t, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        const std::size_t readable = pa_stream_readable_size(s);
        if (readable == static_cast<std::size_t>(-1) || readable == 0)
            return;
        // Taken once, before anything is dropped; the loop then moves the time on by the length of
        // each piece.
        auto first = FirstFrameTime(s, readable, impl->spec);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(s) > 0) {
            // Zero bytes means the buffer is empty, and there is then nothing to drop.
            if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0)
                break;
            // Null data with a length is a hole in the recording. It is not passed on, but it
            // still moves the time on and is dropped, so later sound keeps its right time.
            if (data && impl->onData)
                impl->onData(data, bytes, first);
            first += std::chrono::microseconds(pa_bytes_to_usec(bytes, &impl->spec));
            pa_stream_drop(s);
        }
    }
};

int MicrophoneCount()
{
    pa_context* context = PulseLoop::Get().Acquire(nullptr);
    if (!context)
        return 0;
    struct Count {
        int inputs = 0;
        bool done = false;
    } count;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    pa_operation* op = pa_context_get_source_info_list(
        context,
        [](pa_context*, const pa_source_info* info, int eol, void* user) {
            auto* c = static_cast<Count*>(user);
            // A non-zero eol marks the end of the list or an error, and info is not valid then.
            // Monitors of outputs name their sink and are left out of the count.
            if (eol != 0)
                c->done = true;
            else if (info && info->monitor_of_sink == PA_INVALID_INDEX)
                ++c->inputs;
            pa_threaded_mainloop_signal(PulseLoop::Get().Loop(), 0);
        },
        &count);
    // The wait gives up the loop lock while it sleeps, which lets the callback run. Other events
    // can signal the loop too, so the condition is tested again after each wake-up.
    while (op && !count.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(loop);
    if (op)
        pa_operation_unref(op);
    pa_threaded_mainloop_unlock(loop);
    PulseLoop::Get().Release();
    return count.inputs;
}

PulseCapture::PulseCapture() : impl_(std::make_unique<Impl>()) {}

PulseCapture::~PulseCapture()
{
    Close();
}

bool PulseCapture::Open(Device device, unsigned rate, unsigned channels, DataFn onData, std::string* error,
                        int timeoutMs)
{
    Close();
    pa_context* context = PulseLoop::Get().Acquire(error);
    if (!context)
        return false;
    impl_->haveContext = true;
    impl_->failed.store(false);
    // Set, like the sample format, before the stream exists, because the read callback uses both.
    impl_->onData = std::move(onData);
    impl_->spec = pa_sample_spec{PA_SAMPLE_S16LE, rate, static_cast<uint8_t>(channels)};
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();

    pa_threaded_mainloop_lock(loop);
    const char* name = device == Device::Microphone ? "microphone" : "system sound";
    impl_->stream = pa_stream_new(context, name, &impl_->spec, nullptr);
    bool ok = impl_->stream != nullptr;
    if (ok) {
        pa_stream_set_state_callback(impl_->stream, Impl::OnState, impl_.get());
        pa_stream_set_read_callback(impl_->stream, Impl::OnRead, impl_.get());
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        // Asks for pieces of 20 ms: at 48000 Hz mono, 960 frames or 1920 bytes.
        attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(20000, &impl_->spec));
        // A null device name means the server's default source; the other name stands for the
        // monitor of the default output.
        const char* dev = device == Device::Microphone ? nullptr : "@DEFAULT_MONITOR@";
        // Timing updates: the latency dates every piece that is read.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING |
                                                          PA_STREAM_AUTO_TIMING_UPDATE);
        ok = pa_stream_connect_record(impl_->stream, dev, &attr, flags) >= 0;
    }
    ok = ok && PulseLoop::Get().WaitStreamReady(impl_->stream, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(timeoutMs));
    // The error is read while the context is still held; the Close below releases it.
    if (!ok && error)
        *error = std::string(device == Device::Microphone ? "the microphone" : "the system sound") +
                 " cannot be recorded: " + pa_strerror(pa_context_errno(context));
    pa_threaded_mainloop_unlock(loop);
    if (!ok)
        Close();
    return ok;
}

void PulseCapture::Close()
{
    // Makes a repeated Close harmless, such as the destructor's after an explicit one.
    if (!impl_->haveContext)
        return;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    PulseLoop::EndStream(impl_->stream);
    pa_threaded_mainloop_unlock(loop);
    impl_->haveContext = false;
    PulseLoop::Get().Release();
}

bool PulseCapture::Failed() const
{
    return impl_->failed.load();
}

std::string PulseCapture::FailureText() const
{
    std::lock_guard<std::mutex> lk(impl_->textMutex);
    return impl_->failureText;
}

} // namespace plat
