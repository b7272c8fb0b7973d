/*
 * Each Pump first mixes late sound into blocks that went out with gaps, then takes block next_
 * from both sides, or from one once DueAt is reached, and appends the mix to the output. Blocks
 * with missing frames stay in open_ with the samples of both sides, so PutLate can mix a stretch
 * anew instead of adding to a finished mix. A block leaves open_ when neither side lacks frames or
 * when it falls behind the window.
 */
#include "SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SoundMix.h"

namespace {
constexpr long long kBlockFrames = AudioPick::kBlockFrames;
constexpr long long kFrameBytes = AudioPick::kFrameBytes;
} // namespace

SoundMixer::SoundMixer(AudioPick& system, AudioPick& microphone, AudioPick& out, double windowSeconds)
    : sides_{&system, &microphone}, out_(out), windowFrames_(std::llround(windowSeconds * AudioPick::kRate)),
      partial_(AudioPick::kBlockBytes, 0), mixed_(AudioPick::kBlockBytes / 2, 0)
{
}

double SoundMixer::DueAt() const
{
    // The end of block next_ in seconds plus the wait. The cast comes first so that the division
    // is not done in integers.
    return double(next_ + 1) * kBlockFrames / AudioPick::kRate + kWaitSeconds;
}

long long SoundMixer::OpenFrames() const
{
    long long n = 0;
    // A frame that both sides lack counts twice.
    for (const Open& o : open_)
        for (const Spans& spans : o.missing)
            for (const auto& [from, to] : spans)
                n += to - from;
    return n;
}

SoundMixer::Step SoundMixer::Pump(double now)
{
    for (int c = 0; c < 2; ++c)
        for (const AudioPick::LatePiece& piece : sides_[c]->TakeLate())
            PutLate(c, piece.frame, piece.data.data(), piece.data.size());
    // Sound older than the window no longer replaces anything.
    const long long oldest = std::llround(now * AudioPick::kRate) - windowFrames_;
    // Blocks enter open_ in line order, so the expired ones are at the front.
    while (!open_.empty() && open_.front().frame + kBlockFrames <= oldest)
        open_.pop_front();

    for (AudioPick* side : sides_)
        side->DiscardBefore(next_);
    bool have[2];
    for (int c = 0; c < 2; ++c)
        have[c] = sides_[c]->TryTake();
    // When neither side has the block it waits however late it is; time alone never produces a
    // block.
    if (!(have[0] && have[1]) && !((have[0] || have[1]) && now >= DueAt()))
        return Step::Wait;

    const long long from = next_ * kBlockFrames, to = from + kBlockFrames;
    Open block;
    block.frame = from;
    const std::int16_t* samples[2];
    for (int c = 0; c < 2; ++c) {
        // Padding a side put in for a gap is missing sound too.
        block.missing[c] = sides_[c]->Padding(from, to);
        if (have[c]) {
            samples[c] = reinterpret_cast<const std::int16_t*>(sides_[c]->CurrentBlock());
            continue;
        }
        // Overdue: what there is of it, silence for the rest.
        std::fill(partial_.begin(), partial_.end(), 0);
        const long long got = sides_[c]->CopyPartial(partial_.data()) / kFrameBytes;
        block.missing[c].emplace_back(from + got, to);
        MergeSpans(block.missing[c]);
        // The block takes its own copy, as partial_ is overwritten by later steps.
        block.side[c].resize(mixed_.size());
        std::memcpy(block.side[c].data(), partial_.data(), partial_.size());
        samples[c] = block.side[c].data();
    }
    MixSamples16(samples[0], samples[1], mixed_.data(), mixed_.size());
    Spans provisional;
    for (const Spans& spans : block.missing)
        provisional.insert(provisional.end(), spans.begin(), spans.end());
    // A frame is provisional when either side lacks it, so the output gets the spans of both sides
    // merged.
    MergeSpans(provisional);
    out_.AppendAtFrame(mixed_.data(), AudioPick::kBlockBytes, from, provisional);
    if (!provisional.empty()) {
        // The side that had its block is copied as well, before its Release below, because a later
        // remix needs both sides.
        for (int c = 0; c < 2; ++c)
            if (block.side[c].empty())
                block.side[c].assign(samples[c], samples[c] + mixed_.size());
        open_.push_back(std::move(block));
    }
    for (int c = 0; c < 2; ++c)
        if (have[c])
            sides_[c]->Release();
    ++next_;
    return Step::Mixed;
}

void SoundMixer::PutLate(int side, long long frame, const std::uint8_t* data, std::size_t bytes)
{
    const long long end = frame + static_cast<long long>(bytes) / kFrameBytes;
    for (Open& o : open_) {
        // Both ranges exclude their end, so a block that only touches the piece is skipped.
        if (o.frame >= end || o.frame + kBlockFrames <= frame)
            continue;
        Spans left;
        for (const auto& [a, b] : o.missing[side]) {
            const long long from = std::max(a, frame), to = std::min(b, end);
            if (from >= to) {
                left.emplace_back(a, b);
                continue;
            }
            // A frame is two 16-bit samples: frame 10 of the block starts at sample 20. The memcpy
            // counts bytes, hence its further factor of 2.
            const std::size_t at = static_cast<std::size_t>(from - o.frame) * 2;
            const std::size_t n = static_cast<std::size_t>(to - from) * 2;
            std::memcpy(o.side[side].data() + at, data + (from - frame) * kFrameBytes, n * 2);
            // Mixed only after the late sound is in its side's store, from which both inputs are
            // read. mixed_ is scratch here and begins at from, not at the block's start, hence the
            // f - from below.
            MixSamples16(o.side[0].data() + at, o.side[1].data() + at, mixed_.data(), n);
            // Where the other side still lacks its sound the frames stay open.
            long long f = from;
            while (f < to) {
                bool open = false;
                // The stretch is cut where the other side's state changes: if that side lacks 40
                // to 60 of 0 to 100, the runs end at 40, 60 and 100, and only the middle one stays
                // open.
                const long long until = RunEnd(o.missing[1 - side], f, to, &open);
                out_.Replace(mixed_.data() + (f - from) * 2, static_cast<int>((until - f) * kFrameBytes), f, open);
                f = until;
            }
            if (a < from)
                left.emplace_back(a, from);
            if (to < b)
                left.emplace_back(to, b);
        }
        // left holds what the piece did not cover. It is swapped in only now because the loop
        // above walks the old list.
        o.missing[side].swap(left);
    }
    // Finished blocks go after the loop, since erasing inside it would invalidate its iterators.
    std::erase_if(open_, [](const Open& o) { return o.missing[0].empty() && o.missing[1].empty(); });
}
