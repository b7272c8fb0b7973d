#pragma once
#include <chrono>
#include <mutex>
#include <string>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace plat {

// The process's one connection to the sound server, shared by every capture
// and playback stream and kept while any stream is open. Streams run their
// callbacks on its one client thread.
class PulseLoop {
public:
    static PulseLoop& Get();

    // Connects on first use; null with a text when it cannot.
    pa_context* Acquire(std::string* error);
    void Release();
    pa_threaded_mainloop* Loop() const { return loop_; }

    // With the loop locked: waits until the stream is ready, has failed or
    // the deadline has passed; true when ready. The lock is given up while
    // waiting: the stream's state callback must signal the loop.
    bool WaitStreamReady(pa_stream* stream, std::chrono::steady_clock::time_point deadline);
    // With the loop locked: drops the stream's callbacks, disconnects it and
    // lets it go; stream becomes null.
    static void EndStream(pa_stream*& stream);

private:
    static void OnContextState(pa_context*, void* self);

    std::mutex mutex_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    int users_ = 0;
};

} // namespace plat
