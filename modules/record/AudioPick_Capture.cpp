#include "AudioPick_Capture.h"

#include <chrono>

#include "RecordSettings.h"

int AudioPick_Capture::Run()
{
    plat::PulseCapture capture;
    std::string error;
    const bool ok = capture.Open(
        device_, kRate, kChannels,
        [this](const void* data, std::size_t bytes, std::chrono::steady_clock::time_point first) {
            if (paused.load())
                return; // paused: captured, then dropped
            UpdateMeter(data, static_cast<int>(bytes));
            Append(data, static_cast<int>(bytes), RecordSettings::Get().volume.load(), first);
        },
        &error);
    if (!ok) {
        SetFailure(error);
        return 0; // no ready: the prepare fails
    }
    if (ReportReadyAndWaitGo()) {
        // Woken by each block and by the stop; a stream that ends sends no
        // more blocks, so its end is also looked at every quarter second.
        while (!stopRequested.load()) {
            const std::uint64_t seen = events_.Seen();
            if (capture.Failed()) {
                SetFailure("the sound stream stopped: " + capture.FailureText());
                break;
            }
            events_.WaitFor(seen, std::chrono::milliseconds(250));
        }
    }
    capture.Close();
    return 0;
}
