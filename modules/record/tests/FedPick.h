#pragma once
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "AudioPick.h"

// A source fed by the test: its body only reports ready and waits.
class FedPick : public AudioPick {
public:
    int Run() override
    {
        if (ReportReadyAndWaitGo())
            while (!stopRequested.load())
                events_.WaitFor(events_.Seen(), std::chrono::milliseconds(100));
        return 0;
    }
    void Feed(std::int16_t value, int frames, std::chrono::steady_clock::time_point at)
    {
        std::vector<std::int16_t> d(frames * 2, value);
        Append(d.data(), frames * 4, 100, at);
    }
};
