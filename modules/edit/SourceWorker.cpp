/*
 * Makes one pass over a source on a worker thread: Run opens the reader, lets Copy try first and
 * otherwise calls Work, which pulls frames through Next and reports through PictureRead. Next
 * leaves in stopped_ whether a stop or a failure ended the frames early, and such a run does not
 * count as a success even when Work returns true.
 */
#include "SourceWorker.h"

#include "JobReporter.h"

int SourceWorker::Start(std::string src, std::vector<int> ms)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    ms_ = std::move(ms);
    ok_ = false;
    return ProcessBase::Start();
}

int SourceWorker::Run()
{
    times_[0] = times_[1] = INT_MIN;
    stopped_ = false;
    ok_ = false;
    if (reader.Open(src_) >= 0 && CanEdit(reader)) {
        progress_ = FrameProgress(reader.info, reader.GetDuration(0) * 1000.0);
        const int copied = Copy();
        if (copied != 0) {
            ok_ = copied > 0;
        } else {
            ahead_ = std::make_unique<FrameAhead>(reader);
            ok_ = Work() && !stopped_;
            // The frames decoded ahead come from reader, so this must go before reader is closed.
            ahead_.reset();
        }
    }
    reader.Close();
    // Returns 0 on failure too; the outcome is in Ok().
    return 0;
}

bool SourceWorker::Next(AVFrame** f, int* kind, int* t)
{
    *f = ahead_->Next();
    if (!*f) {
        stopped_ = ahead_->Failed();
        return false;
    }
    if (StopWanted()) {
        stopped_ = true;
        return false;
    }
    // Indexed by kind: a frame with a width is a picture (0), one without is sound (1).
    const AVStream* streams[2] = {reader.videoStream, reader.audioStream};
    *kind = (*f)->width > 0 ? 0 : 1;
    *t = times_[*kind] = FrameTimeMs(*f, streams[*kind]->time_base, times_[*kind]);
    return true;
}

void SourceWorker::PictureRead(int t)
{
    const int pct = progress_.Next(t);
    if (pct >= 0 && reporter_)
        reporter_->Report(pct);
}

int SourceJob::Start(std::string src, std::vector<int> ms, std::string target)
{
    if (IsRunning())
        return 1;
    src_ = std::move(src);
    ms_ = std::move(ms);
    target_ = std::move(target);
    return ProcessBase::Start();
}
