#pragma once
#include <atomic>
#include <memory>

#include "PlatformApi.h"

namespace plat {

// Keeps a silent stream playing on the default sound output for the
// program's whole life, on the sound server's own client thread. Without a
// sound server it ends quietly.
class PLAT_API SilentOutput {
public:
    SilentOutput();
    ~SilentOutput();
    bool Start();
    // Ends the stream; returns within waitMs.
    void Stop(int waitMs);
    bool Streaming() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace plat
