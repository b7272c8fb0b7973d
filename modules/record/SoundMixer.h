#pragma once
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "AudioPick.h"

// Mixes two sources of one time line block by block (MixSamples16) into an
// output source. When one side has nothing for a block long after its time,
// the block is mixed with silence for the part that side lacks, and those
// frames stay open: the side's sound that arrives later, while it is no
// older than the window, is mixed in and replaces them, in the output's
// buffer or, when its consumer has taken the block, as the output's late
// sound. Both sides must keep their late sound (AudioPick::SetKeepLate).
class SoundMixer {
public:
    // How long after a block's end a missing side is taken as silence.
    static constexpr double kWaitSeconds = 0.3;
    static constexpr double kWindowSeconds = 10.0;

    enum class Step { Wait, Mixed };

    SoundMixer(AudioPick& system, AudioPick& microphone, AudioPick& out, double windowSeconds = kWindowSeconds);

    // One step at line time `now`: mixes late sound in, then mixes the next
    // block when both sides have it or one has it and the other is overdue.
    Step Pump(double now);
    // The line time at which a block that only one side has is mixed.
    double DueAt() const;
    long long Next() const { return next_; }
    // Frames mixed with silence that late sound may still replace.
    long long OpenFrames() const;

private:
    using Spans = std::vector<std::pair<long long, long long>>;
    // A mixed block with frames one side lacked: both sides' sound as mixed.
    struct Open {
        long long frame = 0; // its first line frame
        std::vector<std::int16_t> side[2];
        Spans missing[2];
    };

    void PutLate(int side, long long frame, const std::uint8_t* data, std::size_t bytes);

    AudioPick* sides_[2];
    AudioPick& out_;
    long long windowFrames_;
    long long next_ = 0;
    std::deque<Open> open_;
    std::vector<std::uint8_t> partial_;
    std::vector<std::int16_t> mixed_;
};
