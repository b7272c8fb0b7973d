#pragma once
#include <chrono>
#include <string>

#include "CameraInputs.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// One open capture input over libavdevice: a V4L2 device asked for a size at
// 30 frames per second, or a lavfi graph read at its own rate by timestamps
// (as the tool's -re), so that tests take the same path as a camera. Frames
// come out decoded, in whatever size and pixel format the input delivers.
class CaptureSource {
public:
    CaptureSource();
    ~CaptureSource();
    CaptureSource(const CaptureSource&) = delete;
    CaptureSource& operator=(const CaptureSource&) = delete;

    // The size is a request: a device that refuses it is opened at what it
    // offers. False with the cause in error.
    bool Open(const CameraInput& input, int width, int height, std::string* error);
    void Close();
    bool IsOpen() const { return fmt_ != nullptr; }
    // The size the input delivers.
    int Width() const { return width_; }
    int Height() const { return height_; }

    enum class Read { Frame, Again, Ended };
    // The next decoded frame into frame (replacing what it held). Again: no
    // frame yet or one that failed to decode; Ended: the input is gone.
    Read ReadFrame(AVFrame* frame, std::string* error);

private:
    void Pace(long long pts);

    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    int width_ = 0;
    int height_ = 0;
    bool paced_ = false;
    bool paceStarted_ = false;
    long long firstPts_ = 0;
    std::chrono::steady_clock::time_point start_;
};
