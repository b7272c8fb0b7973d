#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "PickBase.h"
#include "ProcessPre.h"
#include "WakeSignal.h"
#include "WavFile.h"

class RecordClock;

// Sorts spans of line frames (first, after last) and joins those that meet.
void MergeSpans(std::vector<std::pair<long long, long long>>& spans);
// The end (at most `limit`) of the run of frames from `from` on that lies
// wholly inside the spans or wholly outside them; `inside` says which.
long long RunEnd(const std::vector<std::pair<long long, long long>>& spans, long long from, long long limit,
                 bool* inside);

// A sound source: captures on its own thread(s) and collects PCM (16-bit
// stereo at 22050 Hz) in a buffer from which the recorder takes blocks of
// 1024 frames. The buffer follows the recording's time line: a block with
// index k holds the sound from k * 1024 / 22050 s after go, and gaps in the
// capture (a stream that starts late, lost data) become silence, so picture
// and sound stay in step by time, not by counting blocks.
class AudioPick : public PickBase, public ProcessPre {
public:
    static constexpr int kRate = 22050;
    static constexpr int kChannels = 2;
    static constexpr int kFrameBytes = 4;
    static constexpr int kBlockFrames = 1024;
    static constexpr int kBlockBytes = kBlockFrames * kFrameBytes;
    static constexpr int kBufferBytes = 0xA00000;

    AudioPick();
    ~AudioPick() override;

    int Start() override;
    int Stop() override;
    int SetPause(bool pause) override;

    bool TryTake() override;
    void Release() override;
    virtual int FilledBytes();
    // Appends captured data that started at steady time `at`: placed on the
    // time line when a clock is set, else at the end.
    virtual void Append(const void* data, int bytes, int volume, std::chrono::steady_clock::time_point at);
    // Appends data whose first frame has index `frame` on the time line.
    void AppendAtFrame(const void* data, int bytes, long long frame);
    // The same, and the frames of `provisional` (line frames, first and
    // after last) stand in for sound still to come: like padding, Replace
    // and a consumer's late sound may put other sound in their place.
    void AppendAtFrame(const void* data, int bytes, long long frame,
                       const std::vector<std::pair<long long, long long>>& provisional);
    // Sound for frames from `frame` on that takes the place of padding or
    // provisional sound: in the buffer, or as late sound when the frames
    // were taken already. Other frames are left as they are. `open`: the
    // new sound is provisional too, and may itself be replaced.
    void Replace(const void* data, int bytes, long long frame, bool open = false);
    void GetFormat(WAVEFORMATEX* out) const;
    int BlockSize() const { return kBlockBytes; }

    // Index on the time line of the block offered next.
    long long BlockIndex();
    // Index on the time line of the frame after the last one collected.
    long long EndFrame();
    // Waits (at most maxMs) until the sound up to `seconds` on the time line
    // has arrived: the sound of the last moments before a stop is still on
    // its way from the device.
    void AwaitLine(double seconds, int maxMs);
    // Drops every block before index `block`, now and when it arrives later.
    void DiscardBefore(long long block);

    // Sound that arrives for a time already taken or dropped: kept aside
    // (when asked for) so that a consumer that wrote silence for an overdue
    // block can put the real sound in its place.
    struct LatePiece {
        long long frame = 0; // time-line index of its first frame
        std::vector<std::uint8_t> data;
        bool open = false; // provisional: later sound may replace it again
    };
    // Copies the sound there is of the block offered next, which has not
    // all arrived (at most a block); the bytes copied.
    int CopyPartial(std::uint8_t* out);
    void SetKeepLate(bool on);
    std::vector<LatePiece> TakeLate();
    // The spans (line frames, first and after last) within [from, to) that
    // hold silence put in for a gap in the capture, or provisional sound,
    // not captured sound; in line order.
    std::vector<std::pair<long long, long long>> Padding(long long from, long long to);

    // Silence in place of the data (the sound is switched off).
    void SetEnabled(bool on) { enabled_ = on; }
    void SetClock(const RecordClock* clock) { clock_ = clock; }
    // Also signalled whenever data arrives or the source fails (set before
    // the source starts): its consumer waits on it.
    void SetWake(WakeSignal* wake) { wake_ = wake; }
    // Sources compute the meter from what they capture.
    void SetMeter(bool on) { meter_ = on; }

    // The device has delivered data since the start (before go too): its
    // stream runs.
    virtual bool Heard() const { return heard_.load(); }

    // Why the source could not start, or stopped capturing (empty: none).
    std::string Failure();
    bool HasFailed();

protected:
    void SetFailure(const std::string& text);
    void UpdateMeter(const void* data, int bytes);

    // Jitter tolerated between a block's time and the buffer's end.
    static constexpr long long kToleranceFrames = kRate / 10;

    // Signals a consumer and this source's own waits.
    void Signal();

    const RecordClock* clock_ = nullptr;
    bool meter_ = true;
    // Data arrived, the source failed, paused, resumed or was asked to stop.
    WakeSignal events_;
    WakeSignal* wake_ = nullptr;

private:
    std::atomic<bool> heard_{false};
    void AppendLocked(const void* data, int bytes, long long frame);
    // Puts captured frames over the padding still in the buffer.
    void FillPadding(const std::uint8_t* src, long long frame, long long frames, bool keepOpen = false);
    void PrunePadding();

    std::mutex lock_;
    std::vector<std::uint8_t> buffer_;
    int filled_ = 0;
    long long baseFrame_ = 0;    // time-line index of buffer_[0]
    long long discardFrame_ = 0; // frames before this are dropped
    bool enabled_ = true;
    bool keepLate_ = false;
    std::vector<LatePiece> late_;
    std::size_t lateBytes_ = 0;
    std::vector<std::pair<long long, long long>> padding_;
    std::string failure_;
    bool failed_ = false;
};
