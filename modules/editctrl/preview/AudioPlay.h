#pragma once
#include <atomic>
#include <deque>
#include <mutex>

#include "WinTypes.h"
#include "Reader_Frame.h"
#include "sound/PulsePlayback.h"

// The preview's sound: decoded chunks queued for a playback stream that
// pulls them as the server asks. It knows the media time of what is heard
// (the player's clock) and reports the time of what it hands to the server
// to the pane, unless a seek to a time is pending.
class AudioPlay {
public:
    AudioPlay(const std::atomic<int>& seekMode, const std::atomic<int>& seekTarget);
    ~AudioPlay();
    AudioPlay(const AudioPlay&) = delete;
    AudioPlay& operator=(const AudioPlay&) = delete;

    // Opens the stream corked and inactive; false without a sound server.
    bool Open(int rate, int channels);
    void Close();
    bool IsOpen() const { return out_.IsOpen(); }
    void SetReportTarget(plat::HWND target) { target_.store(target); }

    // Queues a chunk; with mute its bytes become silence.
    void Push(AudioChunk chunk, bool mute);
    // Forgets everything queued, also what the server holds.
    void Clear();
    void SetPause(bool pause);
    // Only an active output hands sound to the server.
    void SetActive(bool active);
    // No more sound follows: what is queued is played even if short.
    void EndOfSound();

    // Media ms of the sound heard now; -1 when unknown or when nothing is
    // left to hear (the caller then runs on its own clock).
    int HeardMs() const;
    // Ms of sound queued and not yet handed to the server.
    int QueuedMs() const;
    // Ms of sound handed to the server since the last clear.
    int HandedMs() const { return static_cast<int>(out_.WrittenUsec() / 1000); }

private:
    std::size_t Pull(void* buffer, std::size_t bytes);

    const std::atomic<int>& seekMode_;
    const std::atomic<int>& seekTarget_;
    std::atomic<plat::HWND> target_{nullptr};
    plat::PulsePlayback out_;
    mutable std::mutex mutex_;
    std::deque<AudioChunk> queue_;
    long long queuedBytes_ = 0;
    int baseMs_ = -1; // time of the first sound handed over since the last clear
    int bytesPerSecond_ = 0;
    std::atomic<bool> active_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> paused_{true};
};
