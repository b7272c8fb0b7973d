/*
 * Pulls blocks from a source in line order and, while keeping, appends them to data_, with silence
 * for what is overdue. silent_ records which line frames of that sound are silence, and PutLate
 * writes late sound over those frames alone. next_ counts blocks on the line, while keptFrom_
 * names the block at byte 0 of data_, from which every write position is measured.
 */
#include "SoundKeeper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr long long kBlockFrames = AudioPick::kBlockFrames;
constexpr long long kFrameBytes = AudioPick::kFrameBytes;
} // namespace

SoundKeeper::SoundKeeper(WaveBuffer& data, double windowSeconds)
    : data_(data), windowFrames_(std::llround(windowSeconds * AudioPick::kRate)), partial_(AudioPick::kBlockBytes, 0)
{
}

void SoundKeeper::Restart(bool keeping, long long block)
{
    keeping_ = keeping;
    // next_ never goes back, so blocks already consumed are not asked for again.
    next_ = std::max(next_, block);
    keptFrom_ = next_;
    data_.Clear();
    silent_.clear();
}

void SoundKeeper::Keep(const std::uint8_t* block, const std::vector<std::pair<long long, long long>>& silent)
{
    if (!keeping_ || full_)
        return;
    if (!data_.Append(block, AudioPick::kBlockBytes)) {
        full_ = true; // the recording ends there, whole
        return;
    }
    for (const auto& [from, to] : silent)
        AddSilent(from, to);
}

void SoundKeeper::AddSilent(long long from, long long to)
{
    if (from >= to)
        return;
    // Spans come in line order: only the last one can meet this one.
    auto last = silent_.empty() ? silent_.end() : std::prev(silent_.end());
    // Spans that touch are joined: 100 to 200 followed by 200 to 300 becomes 100 to 300.
    if (last != silent_.end() && from <= last->second)
        last->second = std::max(last->second, to);
    else
        silent_[from] = to;
}

SoundKeeper::Step SoundKeeper::Pump(AudioPick& source, double now)
{
    // Late sound goes in before old spans are dropped, so it can still fill a span that expires in
    // this very step.
    for (const AudioPick::LatePiece& piece : source.TakeLate())
        PutLate(piece.frame, piece.data.data(), piece.data.size(), piece.open);
    // Silence older than the window stays silence.
    const long long oldest = std::llround(now * AudioPick::kRate) - windowFrames_;
    // With a window of 10 s at time 15, spans ending by second 5 go; one that reaches past it
    // stays whole.
    while (!silent_.empty() && silent_.begin()->second <= oldest)
        silent_.erase(silent_.begin());

    source.DiscardBefore(next_);
    const std::uint8_t* block = source.TryTake() ? source.CurrentBlock() : nullptr;
    if (!block && now < OverdueAt())
        return Step::Wait;
    const long long from = next_ * kBlockFrames;
    // A block may itself hold silence the source put in for a gap.
    std::vector<std::pair<long long, long long>> silent = source.Padding(from, from + kBlockFrames);
    if (block) {
        Keep(block, silent);
        // Released only after Keep is done with the block's pointer.
        source.Release();
    } else {
        // Overdue: what there is of it, silence for the rest.
        std::fill(partial_.begin(), partial_.end(), 0);
        const long long have = source.CopyPartial(partial_.data()) / kFrameBytes;
        // With 300 frames there, the span runs from from + 300 to the block's end. If all were
        // there it would be empty, and AddSilent ignores it.
        silent.emplace_back(from + have, from + kBlockFrames);
        Keep(partial_.data(), silent);
    }
    // Counted even when nothing is kept, so the position follows the line before keeping starts.
    ++next_;
    if (full_)
        return Step::Full;
    return block ? Step::Kept : Step::Filled;
}

void SoundKeeper::Drain(AudioPick& source)
{
    for (const AudioPick::LatePiece& piece : source.TakeLate())
        PutLate(piece.frame, piece.data.data(), piece.data.size(), piece.open);
    source.DiscardBefore(next_);
    // No silence is made here: the loop ends at the first block the source does not give.
    while (keeping_ && !full_ && source.TryTake()) {
        const long long from = next_ * kBlockFrames;
        Keep(source.CurrentBlock(), source.Padding(from, from + kBlockFrames));
        source.Release();
        ++next_;
    }
}

void SoundKeeper::PutLate(long long frame, const std::uint8_t* data, std::size_t bytes, bool open)
{
    const long long end = frame + static_cast<long long>(bytes) / kFrameBytes;
    // This finds the first span starting after frame; the one before it may still reach past
    // frame, hence the step back.
    auto it = silent_.upper_bound(frame);
    if (it != silent_.begin())
        --it;
    while (it != silent_.end() && it->first < end) {
        // For a span of 100 to 200 and sound for 150 to 180, only those 30 frames are written;
        // unless the sound is provisional, 100 to 150 and 180 to 200 remain as spans.
        const long long from = std::max(it->first, frame);
        const long long to = std::min(it->second, end);
        if (from >= to) {
            ++it;
            continue;
        }
        const std::size_t at = static_cast<std::size_t>((from - keptFrom_ * kBlockFrames) * kFrameBytes);
        const std::size_t n = static_cast<std::size_t>((to - from) * kFrameBytes);
        if (at + n <= data_.Length())
            data_.Overwrite(at, data + (from - frame) * kFrameBytes, n);
        if (open) {
            ++it;
            continue;
        }
        // What is left of the span on either side stays open.
        const long long spanFrom = it->first, spanTo = it->second;
        // The bounds were copied first because erasing destroys the entry.
        it = silent_.erase(it);
        if (spanFrom < from)
            silent_[spanFrom] = from;
        // A right remainder starts at end, so going on from it stops the loop.
        if (to < spanTo)
            it = silent_.emplace(to, spanTo).first;
    }
}

long long SoundKeeper::OpenFrames() const
{
    long long n = 0;
    for (const auto& [from, to] : silent_)
        n += to - from;
    return n;
}
