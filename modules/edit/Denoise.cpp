#include "Denoise.h"

#include <speex/speex_preprocess.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "SoundTrackFiles.h"
#include "ToolRunner.h"

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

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

std::int64_t Denoise_Audio::Pass(const std::string& src, const std::string& dst)
{
    if (!state_)
        return -1;
    File in(std::fopen(src.c_str(), "rb"));
    File out(std::fopen(dst.c_str(), "wb"));
    if (!in || !out)
        return -1;
    std::vector<spx_int16_t> frame(static_cast<std::size_t>(frameSamples_));
    std::int64_t frames = 0;
    for (;;) {
        std::fill(frame.begin(), frame.end(), spx_int16_t(0));
        const std::size_t got = std::fread(frame.data(), sizeof(spx_int16_t), frame.size(), in.get());
        if (got == 0)
            break;
        speex_preprocess_run(state_, frame.data());
        if (std::fwrite(frame.data(), sizeof(spx_int16_t), got, out.get()) != got)
            return -1;
        ++frames;
        if (got < frame.size())
            break;
    }
    if (std::ferror(in.get()))
        return -1;
    return std::fclose(out.release()) == 0 ? frames : -1;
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
    TempFiles temp;
    std::string current = temp.Make(".raw");
    if (RunFFmpeg(tool::RawMonoArgs(src_, 100, current)) != 0 || FileBytes(current) <= 0)
        return false;
    reporter.Report(25);

    Denoise_Audio denoiser(kEditRate);
    if (!denoiser.Valid())
        return false;
    for (int pass = 0; pass < passes_; ++pass) {
        const std::string next = temp.Make(".raw");
        if (denoiser.Pass(current, next) < 0)
            return false;
        temp.Remove(current);
        current = next;
        reporter.Report(25 + 50 * (pass + 1) / passes_);
    }
    reporter.Report(75);

    PendingOutput out(dst_);
    if (RunFFmpeg(tool::MuxRawMonoArgs(src_, current, out.TempPath())) != 0)
        return false;
    reporter.Report(100);
    return out.Commit();
}
