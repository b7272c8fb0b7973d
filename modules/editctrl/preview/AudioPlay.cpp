/*
 * Buffers decoded sound between its producer and the playback stream, which fetches bytes through
 * the Pull callback. One mutex guards the queue, its byte count and the base time, while the
 * active, ended and paused flags are atomics. Open leaves the output inactive, so Pull hands over
 * nothing until SetActive(true). Clear and Close forget the base time; the next Pull that finds
 * sound sets it again, and HeardMs counts on from there.
 */
#include "AudioPlay.h"

#include <QDebug>

#include <cstring>
#include <string>

#include "PreviewMessages.h"

AudioPlay::AudioPlay(const std::atomic<int>& seekMode, const std::atomic<int>& seekTarget)
    : seekMode_(seekMode), seekTarget_(seekTarget)
{
}

AudioPlay::~AudioPlay()
{
    Close();
}

bool AudioPlay::Open(int rate, int channels)
{
    Close();
    // Two bytes per sample: 48000 Hz with 2 channels gives 192000 bytes per second, the rate
    // QueuedMs divides by.
    bytesPerSecond_ = rate * channels * 2;
    active_.store(false);
    ended_.store(false);
    std::string error;
    if (!out_.Open(
            static_cast<unsigned>(rate), static_cast<unsigned>(channels),
            [this](void* b, std::size_t n) { return Pull(b, n); }, true, &error)) {
        qWarning("preview: playing without sound: %s", error.c_str());
        return false;
    }
    return true;
}

void AudioPlay::Close()
{
    out_.Close();
    std::lock_guard<std::mutex> lk(mutex_);
    queue_.clear();
    queuedBytes_ = 0;
    baseMs_ = -1;
}

void AudioPlay::Push(AudioChunk chunk, bool mute)
{
    if (mute && chunk.data)
        std::memset(chunk.data.get(), 0, static_cast<std::size_t>(chunk.size));
    {
        std::lock_guard<std::mutex> lk(mutex_);
        queuedBytes_ += chunk.size;
        queue_.push_back(std::move(chunk));
    }
    // New sound withdraws an earlier end, so that the next EndOfSound reaches the stream again.
    ended_.store(false);
    if (active_.load())
        out_.Kick();
}

void AudioPlay::Clear()
{
    {
        std::lock_guard<std::mutex> lk(mutex_);
        queue_.clear();
        queuedBytes_ = 0;
        baseMs_ = -1;
    }
    ended_.store(false);
    out_.Flush();
}

void AudioPlay::SetPause(bool pause)
{
    paused_.store(pause);
    out_.SetCorked(pause);
    if (!pause && active_.load()) {
        out_.Kick();
        if (ended_.load())
            out_.Trigger();
    }
}

void AudioPlay::SetActive(bool active)
{
    active_.store(active);
    if (active)
        out_.Kick();
}

void AudioPlay::EndOfSound()
{
    // Only the first call since the last Push, Clear or Open passes; repeated calls change
    // nothing.
    if (ended_.exchange(true))
        return;
    out_.Kick();
    out_.Trigger();
}

int AudioPlay::HeardMs() const
{
    int base = -1;
    {
        std::lock_guard<std::mutex> lk(mutex_);
        base = baseMs_;
    }
    if (base < 0 || !out_.IsOpen())
        return -1;
    const int64_t played = out_.PlayedUsec();
    const int64_t written = out_.WrittenUsec();
    // Nothing left to hear: the server's clock stands still.
    if (played < 0 || written - played < 5000)
        return -1;
    // A base of 2000 with 1500000 microseconds played gives 3500.
    return base + static_cast<int>(played / 1000);
}

int AudioPlay::QueuedMs() const
{
    std::lock_guard<std::mutex> lk(mutex_);
    return bytesPerSecond_ > 0 ? static_cast<int>(queuedBytes_ * 1000 / bytesPerSecond_) : 0;
}

std::size_t AudioPlay::Pull(void* buffer, std::size_t bytes)
{
    if (!active_.load())
        return 0;
    auto* dst = static_cast<uint8_t*>(buffer);
    std::size_t done = 0;
    int lastMs = -1;
    std::lock_guard<std::mutex> lk(mutex_);
    while (done < bytes && !queue_.empty()) {
        AudioChunk& c = queue_.front();
        // Set once after a clear, from the first chunk handed over; HeardMs adds the played time
        // to it.
        if (baseMs_ < 0)
            baseMs_ = c.ms;
        const std::size_t n = std::min(bytes - done, static_cast<std::size_t>(c.size));
        std::memcpy(dst + done, c.data.get(), n);
        done += n;
        lastMs = c.ms;
        queuedBytes_ -= static_cast<long long>(n);
        if (n == static_cast<std::size_t>(c.size)) {
            queue_.pop_front();
        } else {
            // The unread rest moves to the front and the chunk keeps its time, so the next Pull
            // goes on in it and may report the same ms again.
            std::memmove(c.data.get(), c.data.get() + n, static_cast<std::size_t>(c.size) - n);
            c.size -= static_cast<int>(n);
        }
    }
    // The time of the chunk that ends this write goes to the pane, as long
    // as no seek to a time is pending and it is not before the last target.
    // Still under the lock: sound taken before a seek's Clear is reported
    // before the seek's end, never after it. A paused stream is only being
    // filled: nothing of it is heard yet.
    const int mode = seekMode_.load();
    const plat::HWND target = target_.load();
    if (paused_.load())
        return done;
    // In mode 0 with a target of 5000, a write that ends in the chunk at 4980 reports nothing,
    // while one that ends at 5000 does. Modes 2 and 3 report without comparing.
    if (lastMs >= 0 && target && (mode == 2 || mode == 3 || (mode == 0 && lastMs >= seekTarget_.load())))
        plat::PostMessage(target, WM_PLAY_POSITION, 0, lastMs);
    return done;
}
