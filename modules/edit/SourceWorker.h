#pragma once
#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "EditJob.h"
#include "FrameAhead.h"
#include "FrameOutput.h"
#include "Reader_Frame.h"

// A job's worker thread that goes once through the frames of a source with
// a list of ms values (cut points, keep pairs), reporting by its pictures.
class SourceWorker : public ProcessBase {
public:
    SourceWorker(JobReporter* reporter, const std::atomic<bool>* outerStop) : reporter_(reporter), outerStop_(outerStop)
    {
    }
    ~SourceWorker() override { Stop(); }

    // 1 when running, else 0.
    int Start(std::string src, std::vector<int> ms);
    int Run() override;

    bool Ok() const { return ok_; }

protected:
    // The work on the open source; true when it succeeded.
    virtual bool Work() = 0;
    // The work done by copying what it leaves unchanged, before Work: 1 done,
    // -1 failed for good (a stop), 0 not possible (Work then does it all).
    virtual int Copy() { return 0; }
    // The next frame (valid until the next call) with its kind (0 picture,
    // 1 sound) and ms time, decoded ahead on a second thread; false at the
    // end, on a stop request (then Stopped()) or a failure (Stopped() too).
    bool Next(AVFrame** frame, int* kind, int* t);
    bool Stopped() const { return stopped_; }
    // Reports the progress after a picture at t ms.
    void PictureRead(int t);
    bool StopWanted() const { return stopRequested.load() || (outerStop_ && outerStop_->load()); }
    JobReporter* Reporter() const { return reporter_; }
    const std::atomic<bool>* OuterStop() const { return outerStop_; }

    std::string src_;
    std::vector<int> ms_;
    Reader_Frame reader;

private:
    JobReporter* reporter_;
    const std::atomic<bool>* outerStop_;
    std::unique_ptr<FrameAhead> ahead_;
    FrameProgress progress_{StreamInfo{}, 0};
    int times_[2] = {INT_MIN, INT_MIN};
    bool stopped_ = false;
    bool ok_ = false;
};

// A job on a source with a list of ms values and a target (a folder or a
// file), run by its own worker.
class SourceJob : public EditJob {
public:
    using EditJob::EditJob;
    ~SourceJob() override { Stop(); }

    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<int> ms, std::string target);

protected:
    std::string src_;
    std::vector<int> ms_;
    std::string target_;
};
