#include "Delete.h"

#include <climits>

#include "EditLog.h"
#include "FrameOutput.h"
#include "Merge.h"
#include "Reader_Frame.h"

std::vector<int> Delete_Frame::Normalise(std::vector<int> keep)
{
    if (keep.empty() || keep.back() != INT_MAX)
        keep.push_back(INT_MAX);
    return keep;
}

bool Delete_Frame::Kept(const std::vector<int>& keep, int t)
{
    for (std::size_t i = 0; i + 1 < keep.size(); i += 2)
        if (keep[i] <= t && t <= keep[i + 1])
            return true;
    return false;
}

int Delete_Frame::Start(std::string src, std::vector<int> keep, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    keep_ = std::move(keep);
    dst_ = std::move(dst);
    ok_ = false;
    return ProcessBase::Start();
}

int Delete_Frame::Run()
{
    ok_ = Filter();
    return 0;
}

bool Delete_Frame::Filter()
{
    const std::vector<int> keep = Normalise(keep_);
    Reader_Frame reader;
    if (reader.Open(src_) < 0 || !CanEdit(reader))
        return false;
    FrameProgress progress(reader.info, reader.GetDuration(0) * 1000.0);
    FrameOutput out;
    if (!out.Open(dst_, reader.info))
        return false;
    int times[2] = {INT_MIN, INT_MIN};
    AVStream* streams[2] = {reader.videoStream, reader.audioStream};
    AVFrame* f = nullptr;
    while (reader.ReadFrame(&f)) {
        if (stopRequested.load() || (outerStop_ && outerStop_->load()))
            return false;
        const int kind = f->width > 0 ? 0 : 1;
        const int t = times[kind] = FrameTimeMs(f, streams[kind]->time_base, times[kind]);
        if (!Kept(keep, t))
            continue;
        if (!out.Write(f))
            return false;
        if (kind == 0) {
            const int pct = progress.Next(t);
            if (pct >= 0 && reporter_)
                reporter_->Report(pct);
        }
    }
    // A file without a picture is no result.
    return out.Finish() && out.Pictures() > 0;
}

int Delete::Start(std::string src, std::vector<int> keep, std::string dst)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    keep_ = std::move(keep);
    dst_ = std::move(dst);
    return ProcessBase::Start();
}

int Delete::Run()
{
    reporter.Begin();
    bool ok = false;
    if (!dst_.empty() && !Merge::OutputIsInput({src_}, dst_)) {
        PendingOutput out(dst_);
        Delete_Frame worker(&reporter, &stopRequested);
        worker.Start(src_, keep_, out.TempPath());
        worker.Wait(-1);
        ok = worker.Ok() && out.Commit();
    }
    if (!ok)
        edit_log::Line("delete failed: " + src_ + " -> " + dst_);
    reporter.Complete(ok);
    return 0;
}
