#pragma once
#include <memory>
#include <string>

#include "Reader.h"
#include "SoundQueue.h"
#include "Writer_Frame.h"

class VideoFrame;
class Reader_Frame;

// One MP4 file written from decoded frames with the encoders of a source's
// stream info: pictures are converted to the encoder's pixel format, sound
// is handed to the encoder in frames of its own size, whatever the source's
// sample format and frame size; sound is held back until its pictures are
// written. Timestamps start at 0 and follow each other.
class FrameOutput {
public:
    FrameOutput();
    ~FrameOutput();
    FrameOutput(const FrameOutput&) = delete;
    FrameOutput& operator=(const FrameOutput&) = delete;

    // Opens the file, its encoders and writes the header; false on failure.
    bool Open(const std::string& path, const StreamInfo& info);
    // A decoded picture (positive width) or sound frame; false on failure.
    bool Write(AVFrame* frame);
    // Makes the sound end with the last picture (silence added or the last
    // samples dropped), drains the encoders and writes the trailer; false
    // on failure.
    bool Finish();

    long long Pictures() const { return pictures_; }
    Writer_Frame& Writer() { return writer_; }
    // The encoder's channel mask for a source's stream info.
    static int ChannelMask(const StreamInfo& info);

private:
    // Samples that belong to the pictures written so far.
    long long SoundLimit();
    bool WriteSound(long long limit);

    Writer_Frame writer_;
    SoundQueue sound_;
    std::unique_ptr<VideoFrame> convert_;
    long long pictures_ = 0;
};

// Millisecond time of a decoded frame from its best-effort timestamp,
// truncated; previous when the frame has none.
int FrameTimeMs(const AVFrame* frame, AVRational timeBase, int previous);

// The progress of a job that goes once through a source's video frames:
// by the declared frame count, or by time when the container declares none.
class FrameProgress {
public:
    FrameProgress(const StreamInfo& info, double durationMs) : info_(info), durationMs_(durationMs) {}
    // The percentage after one more video frame at t ms, mapped on the
    // module's progress range; -1 when nothing is known to measure by.
    int Next(int t);

private:
    StreamInfo info_;
    double durationMs_;
    long long accumulator_ = 0;
};

// A reader whose picture and sound can both be decoded.
bool CanEdit(Reader_Frame& reader);
