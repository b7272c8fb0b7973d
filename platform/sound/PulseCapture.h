#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "PlatformApi.h"

namespace plat {

// A record stream of the sound server, 16-bit interleaved samples in the
// rate and channel count asked for (the server converts). Every stream of
// the process runs on one shared client thread (threaded main loop). The
// microphone is the default source; system sound is the default sink's
// monitor.
class PLAT_API PulseCapture {
public:
    enum class Device { Microphone, SystemSound };
    // Called on the server's client thread for each piece of data; `first`
    // is the steady time at which its first frame was recorded (for system
    // sound: played), however late the piece arrives. Keep it short.
    using DataFn =
        std::function<void(const void* data, std::size_t bytes, std::chrono::steady_clock::time_point first)>;

    PulseCapture();
    ~PulseCapture();
    PulseCapture(const PulseCapture&) = delete;
    PulseCapture& operator=(const PulseCapture&) = delete;

    // Opens the stream and waits until it records (at most timeoutMs).
    // False with a text when there is no sound server or no such device.
    bool Open(Device device, unsigned rate, unsigned channels, DataFn onData, std::string* error, int timeoutMs = 5000);
    void Close();
    // The stream ended with an error after it had started.
    bool Failed() const;
    std::string FailureText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// How many sound sources of the server are microphones or other inputs (a
// sink's monitor is not one); 0 without a sound server.
PLAT_API int MicrophoneCount();

} // namespace plat
