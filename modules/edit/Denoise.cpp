/*
 * Cleans a video's sound with the Speex noise suppressor in one or more passes. Samples are pulled
 * through a chain of MonoSource objects: the writer asks a DenoisedSource, which fills whole
 * frames from the decoder or a raw file and cleans them. Work runs every pass but the last into a
 * temporary raw file and lets the track writer pull the last one while it encodes. All passes
 * share one Denoise_Audio and its state, so they must run one after another.
 */
#include "Denoise.h"

#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "EditLog.h"
#include "MonoSoundReader.h"
#include "SoundTrackFiles.h"

namespace {
struct FileCloser {
    // unique_ptr does not call its deleter for null, so a failed fopen needs no test here.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Raw samples of a file.
class RawSource : public MonoSource {
public:
    explicit RawSource(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    bool IsOpen() const { return file_ != nullptr; }
    long Pull(std::int16_t* out, std::size_t count) override
    {
        if (!file_)
            return -1;
        const std::size_t got = std::fread(out, sizeof(std::int16_t), count, file_.get());
        // fread returns a short count both at the end and on an error; ferror tells them apart.
        return std::ferror(file_.get()) ? -1 : static_cast<long>(got);
    }

private:
    File file_;
};

// The samples of a decoded sound track.
class DecodedSource : public MonoSource {
public:
    explicit DecodedSource(MonoSoundReader& reader) : reader_(reader) {}
    long Pull(std::int16_t* out, std::size_t count) override { return static_cast<long>(reader_.Read(out, count)); }

private:
    MonoSoundReader& reader_;
};

// Writes a whole stream to a raw file; false when either fails or stop is raised.
bool WriteRaw(MonoSource& in, const std::string& path, const std::atomic<bool>* stop = nullptr)
{
    File out(std::fopen(path.c_str(), "wb"));
    if (!out)
        return false;
    std::vector<std::int16_t> block(8192);
    for (;;) {
        // Tested once a block, so a stop takes effect within 8192 samples.
        if (stop && stop->load())
            return false;
        const long got = in.Pull(block.data(), block.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (std::fwrite(block.data(), sizeof(std::int16_t), static_cast<std::size_t>(got), out.get()) !=
            static_cast<std::size_t>(got))
            return false;
    }
    // Buffered samples may reach the disk only at fclose, so its result counts. release() keeps
    // the deleter from closing the file again.
    return std::fclose(out.release()) == 0;
}
} // namespace

// 20 ms of samples: a rate of 16000 gives 320. A rate below 50 gives 0, no state is made and
// Valid() stays false.
Denoise_Audio::Denoise_Audio(int rate) : frameSamples_(rate * 20 / 1000)
{
    if (frameSamples_ <= 0)
        return;
    state_ = speex_preprocess_state_init(frameSamples_, rate);
    if (state_) {
        int on = 1;
        speex_preprocess_ctl(state_, SPEEX_PREPROCESS_SET_DENOISE, &on);
    }
}

Denoise_Audio::~Denoise_Audio()
{
    if (state_)
        speex_preprocess_state_destroy(state_);
}

void Denoise_Audio::Run(std::int16_t* frame)
{
    // The state is not tested here, so Valid() must hold, and frame must have FrameSamples()
    // samples.
    speex_preprocess_run(state_, frame);
}

std::int64_t Denoise_Audio::Pass(const std::string& src, const std::string& dst)
{
    if (!state_)
        return -1;
    RawSource in(src);
    if (!in.IsOpen())
        return -1;
    DenoisedSource cleaned(*this, in);
    return WriteRaw(cleaned, dst) ? cleaned.Frames() : -1;
}

DenoisedSource::DenoisedSource(Denoise_Audio& denoiser, MonoSource& in)
    : denoiser_(denoiser), in_(in), frame_(static_cast<std::size_t>(denoiser.FrameSamples()))
{
}

long DenoisedSource::Pull(std::int16_t* out, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        // The frame is used up; frames are filled whole whatever count the caller asks for.
        if (head_ == ready_) {
            if (ended_)
                break;
            // Cleared before the pull, so that a short read leaves silence, not the previous
            // frame's samples, behind it.
            std::fill(frame_.begin(), frame_.end(), std::int16_t(0));
            const long got = in_.Pull(frame_.data(), frame_.size());
            if (got < 0)
                return -1;
            head_ = 0;
            ready_ = static_cast<std::size_t>(got);
            if (ready_ < frame_.size())
                ended_ = true; // fewer only at the end
            if (ready_ == 0)
                break;
            denoiser_.Run(frame_.data()); // a short last frame runs padded with silence
            ++frames_;
        }
        // With 320-sample frames a call for 8192 takes 25 frames and 192 samples of the next; the
        // other 128 wait for the next call. ready_ counts real sound only, so a last frame of 100
        // samples hands out 100 without its padding.
        const std::size_t n = std::min(count - done, ready_ - head_);
        std::copy_n(frame_.data() + head_, n, out + done);
        head_ += n;
        done += n;
    }
    return static_cast<long>(done);
}

int Denoise::Start(std::string src, int passes, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    dst_ = std::move(dst);
    passes_ = passes;
    return ProcessBase::Start();
}

int Denoise::Run()
{
    reporter.Begin();
    reporter.Complete(Work());
    return 0;
}

bool Denoise::Work()
{
    MonoSoundReader track;
    if (!track.Open(src_, 100)) {
        edit_log::Line("denoise: no sound track in " + src_);
        return false;
    }
    Denoise_Audio denoiser(kEditRate);
    if (!denoiser.Valid())
        return false;
    // A negative count acts as 0: the sound is encoded again without cleaning.
    const int passes = std::max(passes_, 0);
    // Each pass but the last ends in a raw file; the first reads the decoder.
    TempFiles temp;
    DecodedSource decoded(track);
    std::string current;
    for (int pass = 1; pass < passes; ++pass) {
        const std::string next = temp.Make(".raw");
        bool ok = false;
        if (pass == 1) {
            DenoisedSource cleaned(denoiser, decoded);
            ok = WriteRaw(cleaned, next, &stopRequested);
            // Decoded whole: its index (tens of bytes a sample) goes before
            // the writer opens the file again.
            track.Close();
        } else {
            RawSource in(current);
            DenoisedSource cleaned(denoiser, in);
            ok = in.IsOpen() && WriteRaw(cleaned, next, &stopRequested);
        }
        if (!ok)
            return false;
        // The previous file goes once its successor is complete, so at most two raw files exist at
        // a time.
        if (!current.empty())
            temp.Remove(current);
        current = next;
        // With 4 passes this reports 20, 40 and 60; the last pass then starts from before = 60,
        // and p = 50 gives 80.
        reporter.Report(80 * pass / passes);
    }
    const int before = passes > 1 ? 80 * (passes - 1) / passes : 0;
    auto progress = [&](int p) { reporter.Report(before + (100 - before) * p / 100); };
    PendingOutput out(dst_);
    RawSource raw(current);
    // With 0 or 1 pass no raw file was made, and the last stage pulls straight from the decoder.
    MonoSource& last = current.empty() ? static_cast<MonoSource&>(decoded) : raw;
    DenoisedSource cleaned(denoiser, last);
    MonoSource& sound = passes > 0 ? static_cast<MonoSource&>(cleaned) : last;
    if (!track_rewriter::Write(src_, sound, out.TempPath(), std::string(), progress, &stopRequested)) {
        edit_log::Line((Stopping() ? "denoise stopped: " : "denoise failed writing ") + dst_);
        return false;
    }
    return out.Commit();
}
