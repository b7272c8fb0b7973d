#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "ProcessBase.h"

class JobReporter;
struct StreamInfo;
struct AVFrame;

// Joins video files, in order, into one file by decoding every frame and
// encoding it again, one frame at a time. The encoders take the first
// input's picture size, frame rate, sample rate and channel layout; every
// later input must match them (another pixel or sample format is converted).
// At each input's end the sound is padded with silence or cut to the
// picture, so the next input starts in step. An input may also be a still
// picture, written straight to the encoder a number of times with silence
// (its size and the frame timing are the first file's). A stop request (its
// own or the outer one) ends the output early with a valid trailer.
class Combiner_Frame : public ProcessBase {
public:
    enum Result { kNotRun, kDone, kStopped, kFailed };

    // A video file, or (with a picture) a still shown for frames pictures.
    struct Input {
        std::string path;
        // In the encoder's pixel format; not owned, kept until the run ends.
        AVFrame* still = nullptr;
        long long frames = 0;
    };

    explicit Combiner_Frame(JobReporter* reporter = nullptr, const std::atomic<bool>* outerStop = nullptr);
    ~Combiner_Frame() override;

    // 1 when already running (nothing changes), else 0.
    int Start(std::vector<std::string> inputs, std::string output);
    // As Start, with still pictures among the files (at least one file).
    int StartInputs(std::vector<Input> inputs, std::string output);
    int Run() override;

    Result GetResult() const { return result_.load(); }
    // Inputs opened for their frames (the check before writing not counted).
    int InputsRead() const { return inputsRead_.load(); }

    // True when an input can follow the first one without converting its
    // size, frame timing, sample rate or channel count.
    static bool Matches(const StreamInfo& first, const StreamInfo& other);

protected:
    // Called after each video frame is written; reports the progress.
    virtual void FrameWritten(long long written, double positionMs);
    bool StopWanted() const;

private:
    Result Combine();
    void Report(long long written, double positionMs);

    JobReporter* reporter_;
    const std::atomic<bool>* outerStop_;
    std::vector<Input> inputs_;
    std::string output_;
    std::atomic<Result> result_{kNotRun};
    std::atomic<int> inputsRead_{0};
    long long totalFrames_ = 0;
    double totalMs_ = 0;
    bool byFrames_ = true;
};
