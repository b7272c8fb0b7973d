#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
}

class Reader_Frame;

// Decodes an open reader's frames on a thread of its own, a few frames
// ahead of the caller, so that decoding and encoding overlap. The reader is
// not touched by anyone else until this object is gone.
class FrameAhead {
public:
    explicit FrameAhead(Reader_Frame& reader, std::size_t depth = 8);
    ~FrameAhead();
    FrameAhead(const FrameAhead&) = delete;
    FrameAhead& operator=(const FrameAhead&) = delete;

    // The next frame in the reader's order (this object's own, valid until
    // the next call; a picture has a positive width) and its ms time as the
    // reader gives it; null at the end or after a failure.
    AVFrame* Next(int* ms = nullptr);
    // True when a frame could not be passed on (no memory): the frames
    // before it are not the whole source.
    bool Failed();

private:
    void Read();

    Reader_Frame& reader_;
    const std::size_t depth_;
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::pair<AVFrame*, int>> queue_;
    bool ended_ = false;
    bool failed_ = false;
    bool quit_ = false;
    AVFrame* current_ = nullptr;
    std::thread thread_;
};
