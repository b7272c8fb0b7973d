#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "AudioPick.h"
#include "WaveBuffer.h"

// Takes a sound source's blocks, in time-line order, into the sound a
// sound-only recording keeps. A block whose sound is long overdue is kept as
// silence so that a stalled or dead device still gives a recording as long
// as its time; sound that arrives later for such silence (a busy machine or
// sound server delivering late) takes its place while it is no older than
// the window, so late narration is not lost.
class SoundKeeper {
public:
    static constexpr double kOverdueSeconds = 0.6;
    static constexpr double kWindowSeconds = 10.0;
    static constexpr double kBlockSeconds = double(AudioPick::kBlockFrames) / AudioPick::kRate;

    enum class Step { Wait, Kept, Filled, Full };

    explicit SoundKeeper(WaveBuffer& data, double windowSeconds = kWindowSeconds);

    // From block `block` on, blocks are kept (`keeping`) or only consumed;
    // what was kept so far is dropped.
    void Restart(bool keeping, long long block);
    bool Keeping() const { return keeping_; }
    long long Next() const { return next_; }
    bool Full() const { return full_; }
    // The time on the line at which the next block is kept as silence.
    double OverdueAt() const { return double(next_ + 1) * kBlockSeconds + kOverdueSeconds; }

    // One step at line time `now`: puts late sound in place, then takes the
    // next block, keeps silence for it when it is overdue, or says to wait.
    Step Pump(AudioPick& source, double now);
    // At the stop: late sound and every block already there.
    void Drain(AudioPick& source);

    // Late sound for the line frames from `frame` on: fills the parts that
    // were kept as silence within the window, nothing else. Provisional
    // (`open`) sound leaves them open for the sound that follows it.
    void PutLate(long long frame, const std::uint8_t* data, std::size_t bytes, bool open = false);
    // Frames kept as silence that late sound may still replace.
    long long OpenFrames() const;

private:
    void Keep(const std::uint8_t* block, const std::vector<std::pair<long long, long long>>& silent);
    void AddSilent(long long from, long long to);

    WaveBuffer& data_;
    long long windowFrames_;
    bool keeping_ = false;
    bool full_ = false;
    long long next_ = 0;
    long long keptFrom_ = 0; // the line block at the start of data_
    // Silent spans of data_ on the line: first frame -> frame after the last.
    std::map<long long, long long> silent_;
    std::vector<std::uint8_t> partial_;
};
