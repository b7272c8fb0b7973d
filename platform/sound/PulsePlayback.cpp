#include "sound/PulsePlayback.h"

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "sound/PulseLoop.h"

namespace plat {

struct PulsePlayback::Impl {
    pa_stream* stream = nullptr;
    pa_sample_spec spec{};
    PullFn pull;
    bool haveContext = false;
    uint64_t written = 0; // bytes since open or flush; loop lock
    // Timing updates asked for at flushes and not answered yet; while any
    // is out, the server's last reading may be from before the flush and
    // nothing counts as played. Loop lock.
    int staleTimings = 0;
    int64_t lastPlayed = 0; // usec last reported since open or flush; loop lock
    std::atomic<bool> underflow{false};
    std::vector<uint8_t> scratch;

    // Loop lock held.
    void Write(std::size_t want)
    {
        if (!stream || !pull || pa_stream_get_state(stream) != PA_STREAM_READY)
            return;
        const std::size_t writable = pa_stream_writable_size(stream);
        if (writable == static_cast<std::size_t>(-1))
            return;
        if (want == 0 || want > writable)
            want = writable;
        while (want > 0) {
            void* buf = nullptr;
            std::size_t n = want;
            if (pa_stream_begin_write(stream, &buf, &n) < 0 || !buf || n == 0)
                return;
            const std::size_t got = pull(buf, n);
            if (got == 0) {
                pa_stream_cancel_write(stream);
                return;
            }
            if (pa_stream_write(stream, buf, got, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            written += got;
            want -= got;
            if (got < n)
                return;
        }
    }

    static void OnWrite(pa_stream*, size_t nbytes, void* self) { static_cast<Impl*>(self)->Write(nbytes); }

    static void OnState(pa_stream*, void*) { pa_threaded_mainloop_signal(PulseLoop::Get().Loop(), 0); }

    static void OnUnderflow(pa_stream*, void* self) { static_cast<Impl*>(self)->underflow.store(true); }

    // Answers come in the order asked: the last one is taken after the last
    // flush. A failed one (the stream is ending) leaves the stream's own
    // reading to decide.
    static void OnTiming(pa_stream*, int, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        if (impl->staleTimings > 0)
            --impl->staleTimings;
    }
};

PulsePlayback::PulsePlayback() : impl_(std::make_unique<Impl>()) {}

PulsePlayback::~PulsePlayback()
{
    Close();
}

bool PulsePlayback::Open(unsigned rate, unsigned channels, PullFn pull, bool corked, std::string* error, int timeoutMs)
{
    Close();
    if (rate == 0 || channels == 0 || channels > PA_CHANNELS_MAX) {
        if (error)
            *error = "unplayable sound format";
        return false;
    }
    pa_context* context = PulseLoop::Get().Acquire(error);
    if (!context)
        return false;
    impl_->haveContext = true;
    impl_->pull = std::move(pull);
    impl_->written = 0;
    impl_->staleTimings = 0;
    impl_->lastPlayed = 0;
    impl_->underflow.store(false);
    impl_->spec = pa_sample_spec{PA_SAMPLE_S16LE, rate, static_cast<uint8_t>(channels)};
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();

    pa_threaded_mainloop_lock(loop);
    pa_channel_map map;
    pa_channel_map_init_extend(&map, channels, PA_CHANNEL_MAP_DEFAULT);
    impl_->stream = pa_stream_new(context, "preview", &impl_->spec, &map);
    bool ok = impl_->stream != nullptr;
    if (ok) {
        pa_stream_set_state_callback(impl_->stream, Impl::OnState, impl_.get());
        pa_stream_set_write_callback(impl_->stream, Impl::OnWrite, impl_.get());
        pa_stream_set_underflow_callback(impl_->stream, Impl::OnUnderflow, impl_.get());
        // A short buffer keeps the played position close to what is written.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(150000, &impl_->spec));
        attr.prebuf = static_cast<uint32_t>(pa_usec_to_bytes(50000, &impl_->spec));
        attr.minreq = static_cast<uint32_t>(-1);
        attr.fragsize = static_cast<uint32_t>(-1);
        const int flags =
            PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY | (corked ? PA_STREAM_START_CORKED : 0);
        ok = pa_stream_connect_playback(impl_->stream, nullptr, &attr, static_cast<pa_stream_flags_t>(flags), nullptr,
                                        nullptr) >= 0;
    }
    ok = ok && PulseLoop::Get().WaitStreamReady(impl_->stream, std::chrono::steady_clock::now() +
                                                                   std::chrono::milliseconds(timeoutMs));
    if (!ok && error)
        *error = std::string("the sound cannot be played: ") + pa_strerror(pa_context_errno(context));
    pa_threaded_mainloop_unlock(loop);
    if (!ok)
        Close();
    return ok;
}

void PulsePlayback::Close()
{
    if (!impl_->haveContext)
        return;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    PulseLoop::EndStream(impl_->stream);
    impl_->pull = nullptr;
    pa_threaded_mainloop_unlock(loop);
    impl_->haveContext = false;
    PulseLoop::Get().Release();
}

bool PulsePlayback::IsOpen() const
{
    return impl_->stream != nullptr;
}

namespace {
void Drop(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}
} // namespace

void PulsePlayback::SetCorked(bool corked)
{
    if (!impl_->stream)
        return;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    Drop(pa_stream_cork(impl_->stream, corked ? 1 : 0, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop);
}

void PulsePlayback::Flush()
{
    if (!impl_->stream)
        return;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    Drop(pa_stream_flush(impl_->stream, nullptr, nullptr));
    // The latency read until the server answers this may still count what
    // the flush dropped.
    if (pa_operation* op = pa_stream_update_timing_info(impl_->stream, Impl::OnTiming, impl_.get())) {
        ++impl_->staleTimings;
        pa_operation_unref(op);
    }
    impl_->written = 0;
    impl_->lastPlayed = 0;
    impl_->underflow.store(false);
    pa_threaded_mainloop_unlock(loop);
}

void PulsePlayback::Kick()
{
    if (!impl_->stream)
        return;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    impl_->Write(0);
    pa_threaded_mainloop_unlock(loop);
}

void PulsePlayback::Trigger()
{
    if (!impl_->stream)
        return;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    Drop(pa_stream_trigger(impl_->stream, nullptr, nullptr));
    pa_threaded_mainloop_unlock(loop);
}

int64_t PulsePlayback::PlayedUsec() const
{
    if (!impl_->stream)
        return -1;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    const pa_timing_info* info = pa_stream_get_timing_info(impl_->stream);
    const bool known = info && !info->write_index_corrupt && !info->read_index_corrupt;
    // Nothing written since a flush is heard before the server has said
    // where it stands after it.
    const bool stale = impl_->staleTimings > 0;
    int64_t played = stale ? 0 : -1;
    if (known && !stale) {
        // What is written and not yet heard: from the stream's write end back
        // to what leaves the sink now, carried on from the reading's time
        // stamp while the stream plays. A corked stream has nothing in the
        // sink (the server takes it back). The library's interpolated clock
        // is not used: it runs on while a sink starts late and then stays
        // ahead of what is heard.
        const auto usec = [&](int64_t index) {
            return static_cast<int64_t>(pa_bytes_to_usec(index > 0 ? static_cast<uint64_t>(index) : 0, &impl_->spec));
        };
        const bool corked = pa_stream_is_corked(impl_->stream) != 0;
        int64_t heard = usec(info->read_index) - (corked ? 0 : static_cast<int64_t>(info->sink_usec));
        if (info->playing && !corked) {
            timeval now{};
            pa_gettimeofday(&now);
            const int64_t age =
                static_cast<int64_t>(pa_timeval_load(&now)) - static_cast<int64_t>(pa_timeval_load(&info->timestamp));
            heard += age > 0 ? age : 0;
        }
        const int64_t written = static_cast<int64_t>(pa_bytes_to_usec(impl_->written, &impl_->spec));
        played = written - (usec(info->write_index) - heard);
        played = played < 0 ? 0 : (played > written ? written : played);
        // A reading taken while corked can put the position back for a
        // moment after the uncork; what was heard stays heard.
        if (played < impl_->lastPlayed)
            played = impl_->lastPlayed;
        impl_->lastPlayed = played;
    }
    pa_threaded_mainloop_unlock(loop);
    return played;
}

int64_t PulsePlayback::WrittenUsec() const
{
    if (!impl_->stream)
        return 0;
    pa_threaded_mainloop* loop = PulseLoop::Get().Loop();
    pa_threaded_mainloop_lock(loop);
    const int64_t written = static_cast<int64_t>(pa_bytes_to_usec(impl_->written, &impl_->spec));
    pa_threaded_mainloop_unlock(loop);
    return written;
}

bool PulsePlayback::TakeUnderflow()
{
    return impl_->underflow.exchange(false);
}

} // namespace plat
