#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "PlatformApi.h"

namespace plat {

// A playback stream to the default sink, 16-bit interleaved samples at the
// rate and channel count given, on the process's shared sound client thread.
// The stream pulls its sound: whenever the server wants more, the pull
// function fills what it has. A producer that has new sound calls Kick.
class PLAT_API PulsePlayback {
public:
    // Runs on the sound client thread with the loop locked: copy at most
    // `bytes` bytes into `buffer` and return how many were copied.
    using PullFn = std::function<std::size_t(void* buffer, std::size_t bytes)>;

    PulsePlayback();
    ~PulsePlayback();
    PulsePlayback(const PulsePlayback&) = delete;
    PulsePlayback& operator=(const PulsePlayback&) = delete;

    // Opens the stream (corked when asked) and waits until it is ready, at
    // most timeoutMs. False with a text when there is no sound server.
    bool Open(unsigned rate, unsigned channels, PullFn pull, bool corked, std::string* error, int timeoutMs = 5000);
    void Close();
    bool IsOpen() const;

    void SetCorked(bool corked);
    // Drops what the server still holds; the played count starts again at 0.
    void Flush();
    // Writes what the pull function has now, as far as the server takes it.
    void Kick();
    // Plays what is written even when it is less than the start-up buffer
    // (the end of the sound).
    void Trigger();
    // Microseconds of sound heard since the open or the last flush; -1 while
    // the server has not said yet, 0 after a flush until the server has
    // reported its position since.
    int64_t PlayedUsec() const;
    // Microseconds written since the open or the last flush.
    int64_t WrittenUsec() const;
    // The stream ran out of sound since the last call (an underflow).
    bool TakeUnderflow();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
