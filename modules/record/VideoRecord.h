#pragma once
#include <string>

#include "ProcessPre.h"
#include "WakeSignal.h"

// One video recording: opens the output, starts a sound source and the
// screen grabber, writes the header, reports ready, and after go encodes
// pictures and sound blocks, always serving the stream that is behind on the
// recording's time line, until it is stopped; then it finishes the file.
// Failures are posted as WM_RECORD_ERROR to the main window, each with a
// text of its own (RecordErrors); their technical causes go to the log.
class VideoRecord : public ProcessPre {
public:
    ~VideoRecord() override;
    int Run() override;
    int Stop() override;
    int SetPause(bool pause) override;

    // How long after its time a sound block may be missing before silence
    // takes its place (a source with latency, or one that starts late).
    static constexpr double kSoundWaitSeconds = 0.6;
    // How far the video may fall behind the clock before frames are left
    // out (an encoder slower than the frame rate).
    static constexpr double kMaxVideoLagSeconds = 0.5;

private:
    void Report(const std::string& text);
    bool reported_ = false;
    // A picture, a sound block, a pause, a resume or the stop: the
    // recording thread waits on it between its frames.
    WakeSignal wake_;
};
