/*
 * Decodes frames on a worker thread into a bounded queue that Next empties. One mutex guards the
 * queue and the three flags, and one condition variable serves both sides: the worker waits for
 * room, the caller for a frame or the end.
 */
#include "FrameAhead.h"

#include "Reader_Frame.h"

FrameAhead::FrameAhead(Reader_Frame& reader, std::size_t depth)
    : reader_(reader), depth_(depth > 0 ? depth : 1), thread_([this] { Read(); })
{
}

FrameAhead::~FrameAhead()
{
    {
        std::lock_guard<std::mutex> lk(m_);
        quit_ = true;
    }
    cv_.notify_all();
    // The worker may still be inside ReadFrame, so the reader is free for others only after this
    // join.
    thread_.join();
    for (auto& q : queue_)
        av_frame_free(&q.first);
    av_frame_free(&current_);
}

void FrameAhead::Read()
{
    for (;;) {
        AVFrame* f = nullptr;
        const bool read = reader_.ReadFrame(&f) == 1;
        AVFrame* copy = read ? av_frame_clone(f) : nullptr;
        std::unique_lock<std::mutex> lk(m_);
        if (!copy) {
            // A frame was read but could not be cloned: a failure, not the end of the source.
            failed_ = read;
            ended_ = true;
            cv_.notify_all();
            return;
        }
        cv_.wait(lk, [this] { return quit_ || queue_.size() < depth_; });
        if (quit_) {
            av_frame_free(&copy);
            return;
        }
        queue_.emplace_back(copy, reader_.frameMs);
        cv_.notify_all();
    }
}

AVFrame* FrameAhead::Next(int* ms)
{
    av_frame_free(&current_);
    std::unique_lock<std::mutex> lk(m_);
    cv_.wait(lk, [this] { return !queue_.empty() || ended_; });
    if (queue_.empty())
        return nullptr;
    current_ = queue_.front().first;
    if (ms)
        *ms = queue_.front().second;
    queue_.pop_front();
    cv_.notify_all();
    return current_;
}

bool FrameAhead::Failed()
{
    std::lock_guard<std::mutex> lk(m_);
    return failed_;
}
