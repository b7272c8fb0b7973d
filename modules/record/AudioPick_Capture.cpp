#include "AudioPick_Capture.h"

#include <chrono>
#include <thread>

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
        while (!stopRequested.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (capture.Failed()) {
                SetFailure("the sound stream stopped: " + capture.FailureText());
                break;
            }
        }
    }
    capture.Close();
    return 0;
}
