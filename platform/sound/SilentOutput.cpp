/*
 * Plays zeros to the default sink over a connection and client thread of its own, apart from the
 * shared PulseLoop. Start sets up the context and the thread and returns without waiting for the
 * server; callbacks do the rest: a ready context creates the stream, and each write request is
 * answered with zeros. Stop takes all of it down, after which Start may be called again.
 */
#include "sound/SilentOutput.h"

#include <pulse/pulseaudio.h>

#include <vector>

namespace plat {

struct SilentOutput::Impl {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    // Set on the client thread and read by Streaming without the loop lock, hence atomic.
    std::atomic<bool> streaming{false};
    std::vector<char> zeros;

    static void OnWrite(pa_stream* s, size_t nbytes, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        // Grows to the largest request so far. The write is given no free function, so the library
        // copies the data and the same buffer can serve again.
        if (impl->zeros.size() < nbytes)
            impl->zeros.resize(nbytes, 0);
        pa_stream_write(s, impl->zeros.data(), nbytes, nullptr, 0, PA_SEEK_RELATIVE);
    }

    static void OnStreamState(pa_stream* s, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        impl->streaming.store(pa_stream_get_state(s) == PA_STREAM_READY);
    }

    static void OnContextState(pa_context* c, void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        // A failed connection also ends here, with no stream made and streaming still false. The
        // check of stream keeps a second one from being created.
        if (pa_context_get_state(c) != PA_CONTEXT_READY || impl->stream)
            return;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, 48000, 2};
        impl->stream = pa_stream_new(c, "silence", &spec, nullptr);
        if (!impl->stream)
            return;
        pa_stream_set_write_callback(impl->stream, OnWrite, impl);
        pa_stream_set_state_callback(impl->stream, OnStreamState, impl);
        // One second of buffer, refilled as the server asks.
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<uint32_t>(-1);
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(1000000, &spec));
        attr.prebuf = static_cast<uint32_t>(-1);
        // A second is 48000 frames of 8 bytes, so tlength is 384000 bytes and minreq 48000: the
        // server asks for larger pieces less often.
        attr.minreq = static_cast<uint32_t>(pa_usec_to_bytes(125000, &spec));
        attr.fragsize = static_cast<uint32_t>(-1);
        pa_stream_connect_playback(impl->stream, nullptr, &attr, PA_STREAM_NOFLAGS, nullptr, nullptr);
    }
};

SilentOutput::SilentOutput() : impl_(std::make_unique<Impl>()) {}

SilentOutput::~SilentOutput()
{
    // The callbacks hold a pointer to impl_, so the client thread has to end before impl_ is
    // destroyed.
    Stop(1000);
}

bool SilentOutput::Streaming() const
{
    return impl_->streaming.load();
}

bool SilentOutput::Start()
{
    if (impl_->loop)
        return false;
    impl_->loop = pa_threaded_mainloop_new();
    if (!impl_->loop)
        return false;
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "tav");
    impl_->context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(impl_->loop), "tav", props);
    pa_proplist_free(props);
    if (!impl_->context)
        return true; // no sound: the program works without the stream
    // The client thread is not running yet, so no loop lock is needed, and the callback is in
    // place before connecting changes the state.
    pa_context_set_state_callback(impl_->context, Impl::OnContextState, impl_.get());
    pa_context_connect(impl_->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(impl_->loop);
    return true;
}

void SilentOutput::Stop(int)
{
    if (!impl_->loop)
        return;
    pa_threaded_mainloop_lock(impl_->loop);
    if (impl_->stream) {
        pa_stream_disconnect(impl_->stream);
        pa_stream_unref(impl_->stream);
        impl_->stream = nullptr;
    }
    if (impl_->context) {
        pa_context_disconnect(impl_->context);
        pa_context_unref(impl_->context);
        impl_->context = nullptr;
    }
    // Stopping waits for the client thread to end, and that thread needs the lock to get there:
    // keeping it here would deadlock.
    pa_threaded_mainloop_unlock(impl_->loop);
    pa_threaded_mainloop_stop(impl_->loop);
    pa_threaded_mainloop_free(impl_->loop);
    impl_->loop = nullptr;
    impl_->streaming.store(false);
}

} // namespace plat
