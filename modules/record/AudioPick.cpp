/*
 * Collects captured sound in one buffer laid out along the recording's time line and hands it out
 * in blocks. Capture threads come in through the Append functions, which lead to AppendLocked;
 * there a piece is cut, padded with silence or joined on by its frame index. The consumer calls
 * TryTake, reads the block and then calls Release, which moves the buffer's start forward. Spans
 * of silence or provisional sound are remembered in padding_ so that later sound can fill them,
 * and sound for blocks already taken goes to late_. lock_ guards this shared state, and waiting
 * sides are signalled after it is let go.
 */
#include "AudioPick.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "RecordClock.h"
#include "RecordSettings.h"
#include "SoundMath.h"

// Packs the result into the front of the same vector: n never passes the span being read, so no
// unread span is overwritten. (5,8), (0,3), (3,6) sort to (0,3), (3,6), (5,8) and become (0,8).
void MergeSpans(std::vector<std::pair<long long, long long>>& spans)
{
    std::sort(spans.begin(), spans.end());
    std::size_t n = 0;
    for (const auto& span : spans) {
        if (n > 0 && span.first <= spans[n - 1].second)
            spans[n - 1].second = std::max(spans[n - 1].second, span.second);
        else
            spans[n++] = span;
    }
    spans.resize(n);
}

long long RunEnd(const std::vector<std::pair<long long, long long>>& spans, long long from, long long limit,
                 bool* inside)
{
    *inside = false;
    // With the span (10,20) and limit 50, from 0 gives 10 outside and from 10 gives 20 inside. As
    // long as from is below limit the result lies beyond from, so a loop stepping by it moves on.
    long long end = limit;
    for (const auto& [a, b] : spans) {
        if (a <= from && from < b) {
            *inside = true;
            end = std::min(end, b);
        } else if (from < a) {
            end = std::min(end, a);
        }
    }
    return end;
}

AudioPick::AudioPick() = default;

AudioPick::~AudioPick()
{
    // In a destructor this reaches AudioPick's own Stop, even if a derived class overrides it.
    Stop();
}

int AudioPick::Start()
{
    // A running source keeps its buffer: resetting it here would lose sound not yet taken.
    if (IsRunning())
        return 1;
    {
        std::lock_guard<std::mutex> lk(lock_);
        // The buffer gets its full size once; filled_ says how much of it counts. Clock, wake
        // signal, enabled_ and keepLate_ are left as set, so they carry over to the next run.
        buffer_.assign(kBufferBytes, 0);
        filled_ = 0;
        baseFrame_ = 0;
        discardFrame_ = 0;
        late_.clear();
        lateBytes_ = 0;
        padding_.clear();
        failure_.clear();
        failed_ = false;
    }
    heard_.store(false);
    current = nullptr;
    hasData = false;
    return ProcessPre::Start();
}

int AudioPick::Stop()
{
    // Set before the notification, so that a body woken by it finds the request.
    stopRequested.store(true); // seen by a body waiting for data
    events_.Notify();
    return ProcessPre::Stop();
}

int AudioPick::SetPause(bool pause)
{
    // Signals only on a real change. Sound appended during a pause is dropped, not held back.
    if (paused.exchange(pause) != pause)
        events_.Notify();
    return 0;
}

void AudioPick::Signal()
{
    events_.Notify();
    if (wake_)
        wake_->Notify();
}

bool AudioPick::TryTake()
{
    std::lock_guard<std::mutex> lk(lock_);
    hasData = filled_ >= kBlockBytes;
    // Points into the buffer itself, not at a copy. Release and DiscardBefore both shift the bytes
    // under it.
    current = hasData ? buffer_.data() : nullptr;
    return hasData;
}

void AudioPick::Release()
{
    std::lock_guard<std::mutex> lk(lock_);
    // With less than a block collected nothing moves, so the start of the buffer stays on a block
    // boundary.
    if (filled_ >= kBlockBytes) {
        std::memmove(buffer_.data(), buffer_.data() + kBlockBytes, filled_ - kBlockBytes);
        filled_ -= kBlockBytes;
        baseFrame_ += kBlockFrames;
        PrunePadding();
    }
    current = nullptr;
    hasData = false;
}

int AudioPick::FilledBytes()
{
    std::lock_guard<std::mutex> lk(lock_);
    return filled_;
}

long long AudioPick::BlockIndex()
{
    std::lock_guard<std::mutex> lk(lock_);
    // Divides without remainder: baseFrame_ starts at 0, grows by whole blocks in Release and is
    // set to a whole block in DiscardBefore.
    return baseFrame_ / kBlockFrames;
}

long long AudioPick::EndFrame()
{
    std::lock_guard<std::mutex> lk(lock_);
    return baseFrame_ + filled_ / kFrameBytes;
}

void AudioPick::AwaitLine(double seconds, int maxMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
    for (;;) {
        // Read before the conditions are checked, so that a signal arriving between the check and
        // the wait is not missed. For 2.5 seconds the wait is for frame 55125.
        const std::uint64_t seen = events_.Seen();
        if (EndFrame() >= static_cast<long long>(seconds * kRate) || std::chrono::steady_clock::now() >= until ||
            !running.load() || HasFailed())
            return;
        events_.WaitUntil(seen, until);
    }
}

void AudioPick::DiscardBefore(long long block)
{
    std::lock_guard<std::mutex> lk(lock_);
    const long long frame = block * kBlockFrames;
    // Only ever grows, so a later call with a smaller block does not let dropped sound back in.
    discardFrame_ = std::max(discardFrame_, frame);
    if (frame <= baseFrame_)
        return;
    // With 3000 frames from 0 and block 2, 2048 are dropped and 952 stay. With block 4 all 3000
    // go, and the empty buffer starts at frame 4096.
    const long long drop = std::min<long long>(frame - baseFrame_, filled_ / kFrameBytes);
    const int bytes = static_cast<int>(drop * kFrameBytes);
    std::memmove(buffer_.data(), buffer_.data() + bytes, filled_ - bytes);
    filled_ -= bytes;
    baseFrame_ = frame; // anything still missing before it arrives later and is dropped
    PrunePadding();
}

void AudioPick::PrunePadding()
{
    // Needs lock_ held and baseFrame_ already moved. A span that is partly taken stays whole;
    // FillPadding skips its taken part.
    std::erase_if(padding_, [&](const auto& span) { return span.second <= baseFrame_; });
}

std::vector<std::pair<long long, long long>> AudioPick::Padding(long long from, long long to)
{
    std::lock_guard<std::mutex> lk(lock_);
    std::vector<std::pair<long long, long long>> out;
    for (const auto& [a, b] : padding_)
        if (std::max(a, from) < std::min(b, to))
            out.emplace_back(std::max(a, from), std::min(b, to));
    // padding_ is in order of arrival and its spans may overlap, so they are sorted and joined for
    // the caller.
    MergeSpans(out);
    return out;
}

// Needs lock_ held. Writes only where a remembered span, the new sound and the buffer overlap, so
// captured sound is not overwritten. Sound for 150 to 250 over the span (100,200) fills 150 to 200
// and leaves (100,150) open.
void AudioPick::FillPadding(const std::uint8_t* src, long long frame, long long frames, bool keepOpen)
{
    std::vector<std::pair<long long, long long>> left;
    for (const auto& [a, b] : padding_) {
        const long long from = std::max({a, frame, baseFrame_});
        const long long to = std::min(b, frame + frames);
        if (from >= to) {
            left.emplace_back(a, b);
            continue;
        }
        std::memcpy(buffer_.data() + (from - baseFrame_) * kFrameBytes, src + (from - frame) * kFrameBytes,
                    static_cast<std::size_t>((to - from) * kFrameBytes));
        // Provisional sound is copied in, but the whole span stays open for what comes after it.
        if (keepOpen) {
            left.emplace_back(a, b);
            continue;
        }
        if (a < from)
            left.emplace_back(a, from);
        if (to < b)
            left.emplace_back(to, b);
    }
    padding_.swap(left);
}

int AudioPick::CopyPartial(std::uint8_t* out)
{
    std::lock_guard<std::mutex> lk(lock_);
    // The caller's memory must hold a full block. Nothing is removed, so the same bytes are
    // offered again later.
    const int n = std::min(filled_, kBlockBytes);
    std::memcpy(out, buffer_.data(), static_cast<std::size_t>(n));
    return n;
}

void AudioPick::SetKeepLate(bool on)
{
    std::lock_guard<std::mutex> lk(lock_);
    // Turning this off stops further collecting; pieces already kept stay until TakeLate or Start.
    keepLate_ = on;
}

std::vector<AudioPick::LatePiece> AudioPick::TakeLate()
{
    std::lock_guard<std::mutex> lk(lock_);
    std::vector<LatePiece> out;
    out.swap(late_);
    // Frees the whole allowance again: late sound is limited to half the buffer size, 5242880
    // bytes or about 59 seconds.
    lateBytes_ = 0;
    return out;
}

void AudioPick::Append(const void* data, int bytes, int volume, std::chrono::steady_clock::time_point at)
{
    if (bytes <= 0 || paused.load() || !running.load())
        return;
    // Comes before the clock check, so a stream counts as heard even while its sound is still
    // thrown away before go.
    if (!heard_.exchange(true))
        Signal();
    if (!clock_) {
        {
            std::lock_guard<std::mutex> lk(lock_);
            // Without a clock the frame is the buffer's end, read under the same lock, so neither
            // a gap nor an overlap can arise.
            AppendLocked(data, bytes, baseFrame_ + filled_ / kFrameBytes);
        }
        Signal();
        return;
    }
    if (!clock_->Started())
        return; // before go
    // Turns the time into a frame index: 1.5 seconds on the line is frame 33075.
    const long long frame = std::llround(clock_->ToLine(at) * kRate);
    {
        std::lock_guard<std::mutex> lk(lock_);
        AppendLocked(data, bytes, frame);
    }
    Signal();
}

void AudioPick::AppendAtFrame(const void* data, int bytes, long long frame)
{
    // Unlike Append, this leaves heard_ as it is.
    if (bytes <= 0 || paused.load() || !running.load())
        return;
    {
        std::lock_guard<std::mutex> lk(lock_);
        AppendLocked(data, bytes, frame);
    }
    Signal();
}

void AudioPick::AppendAtFrame(const void* data, int bytes, long long frame,
                              const std::vector<std::pair<long long, long long>>& provisional)
{
    if (bytes <= 0 || paused.load() || !running.load())
        return;
    bytes -= bytes % kFrameBytes;
    auto src = static_cast<const std::uint8_t*>(data);
    {
        std::lock_guard<std::mutex> lk(lock_);
        // Frames already taken go to the late sound, the provisional ones
        // marked so that a consumer keeps them open.
        const long long floor = std::max(discardFrame_, baseFrame_);
        long long f = frame;
        // With the buffer starting at 2048, 1000 frames from 1500 and provisional (1800,2200), the
        // late pieces are 1500 to 1800 and, open, 1800 to 2048. The rest, 2048 to 2500, is
        // appended, with (2048,2200) remembered as padding.
        const long long taken = std::min<long long>(floor, frame + bytes / kFrameBytes);
        while (f < taken) {
            bool open = false;
            const long long until = RunEnd(provisional, f, taken, &open);
            const std::size_t n = static_cast<std::size_t>((until - f) * kFrameBytes);
            if (keepLate_ && enabled_ && lateBytes_ + n <= kBufferBytes / 2) {
                const std::uint8_t* at = src + (f - frame) * kFrameBytes;
                late_.push_back({f, std::vector<std::uint8_t>(at, at + n), open});
                lateBytes_ += n;
            }
            // Moves on even when the piece was not kept, because late sound is off or its
            // allowance is used up.
            f = until;
        }
        // Cuts off the part handled above, so that AppendLocked does not keep it as late sound a
        // second time.
        src += (f - frame) * kFrameBytes;
        bytes -= static_cast<int>((f - frame) * kFrameBytes);
        frame = f;
        if (bytes > 0) {
            // The end before appending: frames below it were in the buffer already and must not be
            // marked provisional.
            const long long end = baseFrame_ + filled_ / kFrameBytes;
            AppendLocked(src, bytes, frame);
            // Only frames this data now holds in the buffer.
            const long long from = std::max({frame, end, baseFrame_});
            const long long to = std::min(frame + bytes / kFrameBytes, baseFrame_ + filled_ / kFrameBytes);
            for (const auto& [a, b] : provisional)
                if (std::max(a, from) < std::min(b, to))
                    padding_.emplace_back(std::max(a, from), std::min(b, to));
        }
    }
    Signal();
}

void AudioPick::Replace(const void* data, int bytes, long long frame, bool open)
{
    if (bytes <= 0 || !data)
        return;
    {
        std::lock_guard<std::mutex> lk(lock_);
        // Also keeps such sound out of the late pieces, which would otherwise bring it back into
        // blocks already taken.
        if (!enabled_)
            return; // the sound is switched off: silence stays
        const long long frames = bytes / kFrameBytes;
        auto src = static_cast<const std::uint8_t*>(data);
        const long long floor = std::max(discardFrame_, baseFrame_);
        if (frame < floor) {
            // The part before the buffer's start can only go out as late sound. FillPadding
            // ignores it and handles the rest, without ever lengthening the buffer.
            const long long n = std::min(floor - frame, frames);
            if (keepLate_ && lateBytes_ + n * kFrameBytes <= kBufferBytes / 2) {
                late_.push_back({frame, std::vector<std::uint8_t>(src, src + n * kFrameBytes), open});
                lateBytes_ += static_cast<std::size_t>(n * kFrameBytes);
            }
        }
        FillPadding(src, frame, frames, open);
    }
    Signal();
}

void AudioPick::AppendLocked(const void* data, int bytes, long long frame)
{
    // Needs lock_ held. An incomplete frame at the end is cut off, since it would shift the
    // channels of what follows.
    bytes -= bytes % kFrameBytes;
    auto src = static_cast<const std::uint8_t*>(data);
    long long end = baseFrame_ + filled_ / kFrameBytes;
    // Data before what was dropped or already taken: cut its front.
    const long long floor = std::max(discardFrame_, baseFrame_);
    if (frame < floor) {
        const long long skip = std::min<long long>(floor - frame, bytes / kFrameBytes);
        if (keepLate_ && enabled_ && src && lateBytes_ + skip * kFrameBytes <= kBufferBytes / 2) {
            late_.push_back({frame, std::vector<std::uint8_t>(src, src + skip * kFrameBytes)});
            lateBytes_ += static_cast<std::size_t>(skip * kFrameBytes);
        }
        src += skip * kFrameBytes;
        bytes -= static_cast<int>(skip * kFrameBytes);
        frame += skip;
    }
    if (bytes <= 0)
        return;
    // The tolerance is 2205 frames, a tenth of a second. With the end at 10000, data for 12000 is
    // joined on directly, while data for 13000 first gets 3000 frames of silence.
    if (frame > end + kToleranceFrames) {
        // A gap in the capture: silence up to the data's time.
        const long long pad = frame - end;
        // Silence and data go in together or not at all, so a full buffer does not end in padding
        // without its sound.
        if (filled_ + pad * kFrameBytes + bytes > kBufferBytes)
            return;
        std::memset(buffer_.data() + filled_, 0, static_cast<std::size_t>(pad * kFrameBytes));
        filled_ += static_cast<int>(pad * kFrameBytes);
        padding_.emplace_back(end, frame);
        end = frame;
    } else if (frame < end - kToleranceFrames) {
        // Earlier than the end by more than the jitter: sound that comes
        // late for a gap takes the padding's place; the rest of the part
        // already covered is dropped so the source cannot run ahead of the
        // clock.
        const long long skip = std::min<long long>(end - frame, bytes / kFrameBytes);
        if (enabled_ && src)
            FillPadding(src, frame, skip);
        src += skip * kFrameBytes;
        bytes -= static_cast<int>(skip * kFrameBytes);
    }
    // Data that does not fit is dropped whole. A later piece that fits is still placed by its own
    // frame, with silence for a longer loss.
    if (bytes <= 0 || filled_ + bytes > kBufferBytes)
        return;
    // Switched-off sound takes up the same length as zeros, so the time line goes on. It is not
    // marked as padding, so later sound does not fill it.
    if (enabled_ && src)
        std::memcpy(buffer_.data() + filled_, src, bytes);
    else
        std::memset(buffer_.data() + filled_, 0, bytes);
    filled_ += bytes;
}

void AudioPick::GetFormat(WAVEFORMATEX* out) const
{
    if (!out)
        return;
    out->wFormatTag = WAVE_FORMAT_PCM;
    out->nChannels = kChannels;
    out->nSamplesPerSec = kRate;
    // 22050 frames of 4 bytes make 88200 bytes a second.
    out->nAvgBytesPerSec = kRate * kFrameBytes;
    out->nBlockAlign = kFrameBytes;
    out->wBitsPerSample = 16;
    out->cbSize = 0;
}

void AudioPick::SetFailure(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lk(lock_);
        failure_ = text;
        failed_ = true;
    }
    // Signalled after lock_ is released, so a woken consumer can read the failure at once.
    Signal();
}

std::string AudioPick::Failure()
{
    std::lock_guard<std::mutex> lk(lock_);
    return failure_;
}

bool AudioPick::HasFailed()
{
    std::lock_guard<std::mutex> lk(lock_);
    // A flag of its own, so a failure counts even when its text is empty.
    return failed_;
}

void AudioPick::UpdateMeter(const void* data, int bytes)
{
    auto& settings = RecordSettings::Get();
    if (!meter_ || settings.videoActive.load() || !data)
        return;
    // Halving the bytes gives the number of 16-bit samples, both channels counted together.
    const int level = SoundLevel(static_cast<const std::int16_t*>(data), bytes / 2);
    // A negative level leaves the last shown value standing.
    if (level >= 0)
        settings.soundLevel.store(level);
}
