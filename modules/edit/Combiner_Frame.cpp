/*
 * Joins videos and still pictures into one newly encoded file. Start() wraps plain paths for
 * StartInputs(), and Run() keeps what Combine() returns in result_. Combine() opens the files once
 * to check them and add up the totals, then sets up the writer from the first file's data and
 * reads the inputs again in order. The count of picture slots written is the clock: it sets where
 * a picture goes and how much queued sound may go out, so sound stays in step across inputs.
 */
#include "Combiner_Frame.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "FrameAhead.h"
#include "FrameOutput.h"
#include "JobReporter.h"
#include "Reader_Frame.h"
#include "SoundQueue.h"
#include "VideoFrame.h"
#include "Writer_Frame.h"

namespace {

// Uses the declared length when there is one, else the reader's own figure, converted from
// seconds.
double DurationMs(Reader_Frame& r)
{
    if (r.info.durationMs > 0)
        return static_cast<double>(r.info.durationMs);
    return r.GetDuration(0) * 1000.0;
}

} // namespace

Combiner_Frame::Combiner_Frame(JobReporter* reporter, const std::atomic<bool>* outerStop)
    : reporter_(reporter), outerStop_(outerStop)
{
}

Combiner_Frame::~Combiner_Frame()
{
    Stop();
}

int Combiner_Frame::Start(std::vector<std::string> inputs, std::string output)
{
    std::vector<Input> files;
    files.reserve(inputs.size());
    for (std::string& path : inputs)
        files.push_back(Input{std::move(path)});
    return StartInputs(std::move(files), std::move(output));
}

int Combiner_Frame::StartInputs(std::vector<Input> inputs, std::string output)
{
    if (IsRunning())
        return 1;
    inputs_ = std::move(inputs);
    output_ = std::move(output);
    result_.store(kNotRun);
    inputsRead_.store(0);
    return ProcessBase::Start();
}

bool Combiner_Frame::Matches(const StreamInfo& firstAsStored, const StreamInfo& otherAsStored)
{
    // Sizes as shown: a turned clip is compared upright.
    const StreamInfo first = ShownSize(firstAsStored);
    const StreamInfo other = ShownSize(otherAsStored);
    // Inputs without sound take silence in whatever format the others have.
    const bool sound = !HasSound(first) || !HasSound(other) ||
                       (other.sampleRate == first.sampleRate && other.channels == first.channels);
    // The rate may differ by a thousandth: 25.02 passes against 25, as 0.02 is within 0.025, and
    // 25.03 does not.
    return other.width == first.width && other.height == first.height &&
           std::fabs(other.fps - first.fps) <= first.fps * 1e-3 && sound;
}

bool Combiner_Frame::StopWanted() const
{
    return stopRequested.load() || (outerStop_ && outerStop_->load());
}

int Combiner_Frame::Run()
{
    // The outcome is kept in result_; the return value is 0 even for a failure.
    result_.store(Combine());
    return 0;
}

void Combiner_Frame::Report(long long written, double positionMs)
{
    if (!reporter_)
        return;
    double pct = 0;
    if (byFrames_)
        pct = written * 100.0 / static_cast<double>(totalFrames_);
    else if (totalMs_ > 0)
        pct = positionMs * 100.0 / totalMs_;
    else
        return;
    const ProgressRange& range = ModuleProgress();
    // The percentage is cut to a whole number and mapped onto the module's range: 150 of 400
    // frames gives 37, and a range of 50 to 100 makes that 68.5, reported as 68.
    const double value =
        (range.end.load() - range.start.load()) * static_cast<double>(static_cast<int>(pct)) / 100.0 + range.start;
    reporter_->Report(static_cast<int>(value));
}

void Combiner_Frame::FrameWritten(long long written, double positionMs)
{
    Report(written, positionMs);
}

Combiner_Frame::Result Combiner_Frame::Combine()
{
    if (inputs_.empty())
        return kFailed;
    // Every input is checked before anything is written.
    StreamInfo first;
    bool anyFile = false;
    bool uneven = false;
    totalFrames_ = 0;
    totalMs_ = 0;
    // Holds only while each file declares its frame count; one without it switches the progress to
    // time.
    byFrames_ = true;
    long long stillFrames = 0;
    for (const Input& in : inputs_) {
        if (in.still) {
            if (in.frames < 0)
                return kFailed;
            stillFrames += in.frames;
            continue;
        }
        Reader_Frame r;
        if (r.Open(in.path) < 0 || !CanEdit(r))
            return kFailed;
        if (!anyFile)
            first = r.info;
        else if (!Matches(first, r.info))
            return kFailed;
        uneven = uneven || !EvenlyTimed(r.info);
        // The sound's format is the first input's with sound.
        if (!HasSound(first) && HasSound(r.info)) {
            // From here on later inputs are held to this format too: after a silent first and a
            // 44100 Hz second file, a third at 48000 Hz fails Matches().
            first.sampleRate = r.info.sampleRate;
            first.channels = r.info.channels;
            first.channelLayout = r.info.channelLayout;
        }
        anyFile = true;
        // A container that declares no frame count: progress by time.
        if (r.info.frameCount <= 0)
            byFrames_ = false;
        totalFrames_ += static_cast<unsigned>(r.info.frameCount);
        totalMs_ += DurationMs(r);
        if (StopWanted())
            return kStopped;
    }
    // Stills alone give no rate or sound format to encode with.
    if (!anyFile)
        return kFailed;
    // Inputs are compared as they are, encoded at the even size.
    const StreamInfo source = first;
    first = EvenSize(first);
    const bool withSound = HasSound(first);
    for (const Input& in : inputs_) {
        const AVFrame* p = in.still;
        // Stills are sent to the encoder unscaled, so they must have its size already.
        if (p && (p->width != first.width || p->height != first.height))
            return kFailed;
    }
    totalFrames_ += stillFrames;
    // Stills last by the output's rate: 75 frames at 25 per second add 3000 ms.
    totalMs_ += static_cast<double>(stillFrames) * 1000.0 / first.fps;

    Writer_Frame w;
    w.pictureOnly = !withSound;
    w.encoders[0].displayOrder = uneven;
    if (w.Open(output_) < 0)
        return kFailed;
    uint64_t mask = static_cast<uint32_t>(first.channelLayout);
    // The declared layout counts only if it has one bit per channel; a two-bit mask with six
    // channels gives way to the default layout for six.
    if (mask == 0 || av_popcount64(mask) != first.channels) {
        AVChannelLayout l{};
        av_channel_layout_default(&l, first.channels);
        mask = l.order == AV_CHANNEL_ORDER_NATIVE ? l.u.mask : 0;
    }
    if (w.OpenEncoders(Writer_Frame::kVideoBitRate, first.fps, first.width, first.height, Writer_Frame::kAudioBitRate,
                       first.sampleRate, static_cast<int>(mask)) < 0 ||
        w.WriteHeader(nullptr) < 0)
        return kFailed;

    AVCodecContext* audio = w.encoders[1].ctx;
    SoundQueue sound;
    // The last argument tells whether the encoder takes a frame shorter than frame_size at the end
    // of the sound.
    if (withSound && !sound.Open(audio->sample_fmt, audio->ch_layout, audio->sample_rate, audio->frame_size,
                                 (audio->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) ||
                                     (audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME)))
        return kFailed;
    // Sound samples that belong to the pictures written so far.
    const AVRational frameTime = av_inv_q(w.encoders[0].ctx->framerate);
    long long written = 0;
    // For example, 50 pictures at 25 per second allow 96000 samples at 48000 Hz.
    auto soundLimit = [&] {
        return withSound ? av_rescale_q(written, frameTime, AVRational{1, audio->sample_rate}) : 0;
    };
    auto writeSound = [&](long long limit) {
        while (AVFrame* f = withSound ? sound.Next(limit) : nullptr)
            if (w.WriteFrame(f) < 0)
                return false;
        return true;
    };
    auto alignSound = [&] { return !withSound || sound.Align(soundLimit()); };

    bool stopped = false;
    double doneMs = 0;
    std::unique_ptr<VideoFrame> pictures;
    PictureTurner turner;
    const AVPixelFormat encoderFmt = w.encoders[0].ctx->pix_fmt;
    auto writePicture = [&](AVFrame* picture, double positionMs) {
        // The encoder chooses its own picture types.
        picture->pict_type = AV_PICTURE_TYPE_NONE;
        if (w.WriteFrame(picture) < 0)
            return false;
        ++written;
        FrameWritten(written, positionMs);
        return true;
    };
    // An input's pictures are placed by their time on the slots of the
    // output's rate, each lasting until the next one's slot (dropped when
    // its slot is taken), so a source of variable rate keeps its length and
    // each picture shows at its own time; its first picture follows the last
    // one written.
    struct Placing {
        int startMs = INT_MIN;
        long long startSlot = 0;
        int lastMs = INT_MIN;
        int intervalMs = 0;
        AVFrame* last = nullptr;
        ~Placing() { av_frame_free(&last); }
    } place;
    auto placePicture = [&](AVFrame* picture, int ms, double positionMs) {
        // INT_MIN stands for no picture yet, since 0 is a valid time.
        if (place.startMs == INT_MIN) {
            place.startMs = ms;
            place.startSlot = written;
            place.intervalMs = 0;
        } else if (place.lastMs != INT_MIN) {
            place.intervalMs = ms - place.lastMs;
        }
        place.lastMs = ms;
        // At 30 per second and startSlot 100, times of 0, 10 and 70 ms give slots 100, 100 and
        // 102: the second picture is dropped, and the first lasts through slot 101.
        const long long slot =
            place.startSlot + std::llround(static_cast<double>(ms - place.startMs) * first.fps / 1000.0);
        if (slot < written)
            return true;
        av_frame_free(&place.last);
        place.last = av_frame_clone(picture);
        // Both counters jump to the slot, so a gap lengthens the picture before it and raises the
        // sound limit with it.
        written = w.nextPts[0] = slot;
        return writePicture(picture, positionMs) && writeSound(soundLimit());
    };
    // At an input's end its last picture stays for what it lasted in the
    // source while the input's sound goes on, within the input's length.
    auto endInput = [&](double durationMs) {
        if (withSound && place.last && place.intervalMs > 0) {
            // The slots the last picture would still fill after its first: an interval of 200 ms
            // at 25 per second is 5 slots, so 4 are left.
            const long long extra = std::llround(place.intervalMs * first.fps / 1000.0) - 1;
            // Half a slot of sound, 960 samples at 48000 Hz and 25 per second; a smaller remainder
            // earns no further slot.
            const long long half = audio->sample_rate / std::max(1LL, std::llround(2 * first.fps));
            const long long end =
                place.startSlot + std::llround((durationMs - std::max(place.startMs, 0)) * first.fps / 1000.0);
            for (long long k = 0; k < extra && written < end && sound.Sent() + sound.Queued() > soundLimit() + half;
                 ++k)
                if (++written, !writeSound(soundLimit()))
                    return false;
            w.nextPts[0] = written;
            w.EndPictures(written);
        }
        av_frame_free(&place.last);
        // Resets the start for the next input; last is freed first because this assignment
        // overwrites the pointer.
        place = Placing{};
        return true;
    };
    for (std::size_t i = 0; i < inputs_.size() && !stopped; ++i) {
        if (AVFrame* still = inputs_[i].still) {
            // No conversion is made on this way, so a still must come in the encoder's pixel
            // format.
            if (still->format != encoderFmt)
                return kFailed;
            // The picture as it is, with silence under it.
            const long long n = inputs_[i].frames;
            for (long long k = 0; k < n; ++k) {
                if (StopWanted()) {
                    stopped = true;
                    break;
                }
                // The picture goes first because it raises written, from which both sound calls
                // take their limit.
                if (!writePicture(still, doneMs + k * 1000.0 / first.fps) || !alignSound() || !writeSound(soundLimit()))
                    return kFailed;
            }
            doneMs += n * 1000.0 / first.fps;
            continue;
        }
        Reader_Frame r;
        ++inputsRead_;
        // The file may have changed since the check.
        if (r.Open(inputs_[i].path) < 0 || !CanEdit(r) || !Matches(source, r.info))
            return kFailed;
        // Decoding runs a few frames ahead, beside the encoding.
        FrameAhead ahead(r);
        int ms = 0;
        while (AVFrame* f = ahead.Next(&ms)) {
            if (StopWanted()) {
                stopped = true;
                break;
            }
            // A frame with a width is a picture; one without is taken as sound.
            if (f->width > 0) {
                CropToEven(f);
                // A quarter turn swaps the sides: a stored 1920 by 1080 picture is compared as
                // 1080 by 1920.
                const bool sidesTurned = r.info.quarterTurns % 2 == 1;
                if ((sidesTurned ? f->height : f->width) != first.width ||
                    (sidesTurned ? f->width : f->height) != first.height)
                    return kFailed;
                AVFrame* picture = f;
                if (f->format != encoderFmt) {
                    if (!pictures || pictures->InputFrame()->format != f->format)
                        pictures = std::make_unique<VideoFrame>(static_cast<AVPixelFormat>(f->format), encoderFmt,
                                                                f->width, f->height, 32);
                    picture = pictures->IsValid() ? pictures->Convert(f) : nullptr;
                    if (!picture)
                        return kFailed;
                }
                if (!(picture = turner.Turn(picture, r.info.quarterTurns)))
                    return kFailed;
                if (!placePicture(picture, ms, doneMs + ms))
                    return kFailed;
            } else if (withSound && (!sound.Add(f) || !writeSound(soundLimit()))) {
                return kFailed;
            }
        }
        if (stopped)
            break; // the reader may still be busy: left alone
        // The loop can also end on an error, so its end alone does not prove that the input was
        // read through.
        if (ahead.Failed())
            return kFailed;
        doneMs += DurationMs(r);
        // The next input's sound starts with its picture.
        if (!endInput(
                std::max(DurationMs(r), r.fmtCtx && r.fmtCtx->duration > 0 ? r.fmtCtx->duration / 1000.0 : 0.0)) ||
            !alignSound() || !writeSound(soundLimit()))
            return kFailed;
    }
    // A stopped job comes through here as well: its remaining sound and the trailer are written
    // before kStopped is returned.
    if (!alignSound() || !writeSound(soundLimit()))
        return kFailed;
    while (AVFrame* f = withSound ? sound.Rest() : nullptr)
        if (w.WriteFrame(f) < 0)
            return kFailed;
    if (w.WriteTrailer() < 0)
        return kFailed;
    if (stopped)
        return kStopped;
    // The end of the range is reported for a completed job only, since the whole-number steps may
    // stop short of it.
    if (reporter_)
        reporter_->Report(ModuleProgress().end.load());
    return kDone;
}
