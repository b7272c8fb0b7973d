/*
 * Rewrites a video's sound track by pulling its samples through an edit that can draw on a second
 * sound. Work opens both sounds, calls Plan, then gives track_rewriter an EditedTrack, whose Pull
 * reads the track and passes each block with its byte position to Edit. Positions are bytes of
 * 16-bit mono samples, hence the factors of two. Run reports the result through reporter and
 * returns 0 either way.
 */
#include "SoundTrackJob.h"

#include <algorithm>
#include <cstdio>

#include "EditLog.h"
#include "SoundTrackFiles.h"
#include "TrackRewriter.h"

bool SampleSource::Open(const std::string& path, int percent, bool loop)
{
    loop_ = loop;
    ended_ = false;
    first_.assign(1024, 0);
    if (!reader_.Open(path, percent))
        return false;
    // Reading the first block here makes a file that opens but yields no samples fail now instead
    // of playing as silence.
    first_.resize(reader_.Read(first_.data(), first_.size()));
    firstUsed_ = 0;
    return !first_.empty();
}

// Fills the whole of out: first the block kept by Open, then the reader, restarted when looping,
// then zeros. The result is true even past the end.
bool SampleSource::Read(std::int16_t* out, std::size_t count)
{
    while (count > 0 && firstUsed_ < first_.size()) {
        const std::size_t n = std::min(count, first_.size() - firstUsed_);
        std::copy_n(first_.data() + firstUsed_, n, out);
        firstUsed_ += n;
        out += n;
        count -= n;
    }
    bool restarted = false;
    while (count > 0 && !ended_) {
        const std::size_t got = reader_.Read(out, count);
        out += got;
        count -= got;
        if (count == 0)
            break;
        // A file that gives nothing right after a restart never will.
        if (!loop_ || (restarted && got == 0) || !reader_.Restart())
            ended_ = true;
        restarted = true;
    }
    std::fill(out, out + count, std::int16_t(0));
    return true;
}

SampleSpan Overlap(std::int64_t blockStart, std::size_t count, std::int64_t begin, std::int64_t end)
{
    const std::int64_t blockEnd = blockStart + static_cast<std::int64_t>(count) * 2;
    const std::int64_t from = std::max(blockStart, begin);
    const std::int64_t to = std::min(blockEnd, end);
    if (to <= from)
        return {};
    // A block at 0 with 100 samples and the range 10 to 21 gives index 5 and 6 samples; the odd
    // last byte counts as a whole sample.
    return {static_cast<std::size_t>((from - blockStart) / 2), static_cast<std::size_t>((to - from + 1) / 2)};
}

namespace {
// The video's own sound with the job's change applied as it streams.
class EditedTrack : public MonoSource {
public:
    using EditFn = std::function<bool(std::int64_t, std::int16_t*, std::size_t)>;
    EditedTrack(MonoSoundReader& track, EditFn edit) : track_(track), edit_(std::move(edit)) {}
    long Pull(std::int16_t* out, std::size_t count) override
    {
        const std::size_t n = track_.Read(out, count);
        // A failed edit is told apart from the end of the track, which returns 0.
        if (n > 0 && !edit_(pos_, out, n))
            return -1;
        pos_ += static_cast<std::int64_t>(n) * 2;
        return static_cast<long>(n);
    }

private:
    MonoSoundReader& track_;
    EditFn edit_;
    std::int64_t pos_ = 0;
};
} // namespace

int SoundTrackJob::Run()
{
    reporter.Begin();
    reporter.Complete(Work());
    return 0;
}

bool SoundTrackJob::Work()
{
    MonoSoundReader track;
    if (!track.Open(video_, trackPercent_)) {
        edit_log::Line("sound job: no sound track in " + video_);
        return false;
    }
    SampleSource second;
    if (!second.Open(other_, otherPercent_, LoopOther())) {
        edit_log::Line("sound job: no sound in " + other_);
        return false;
    }
    Plan();
    PendingOutput mixed(mixedWav_);
    PendingOutput out(dst_);
    EditedTrack edited(track,
                       [&](std::int64_t pos, std::int16_t* s, std::size_t n) { return Edit(pos, s, n, second); });
    if (!track_rewriter::Write(
            video_, edited, out.TempPath(), mixed.TempPath(), [this](int p) { reporter.Report(p); }, &stopRequested)) {
        edit_log::Line((Stopping() ? "sound job stopped: " : "sound job failed writing ") + dst_);
        return false;
    }
    if (!mixed.Commit())
        return false;
    if (out.Commit())
        return true;
    // Both files or neither: the WAV is in place already, so it goes again when the video cannot
    // be committed.
    std::remove(mixedWav_.c_str());
    return false;
}
