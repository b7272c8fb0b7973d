/*
 * Writes the pictures and sound of a source that lie in the keep ranges to a new file. Delete
 * refuses an output that is the source, runs a Delete_Frame on a temporary path and commits only
 * after success. The worker can copy groups (Copy) or decode and encode (Work); both ask Kept
 * about each time, on the normalised list.
 */
#include "Delete.h"

#include <climits>

#include "EditLog.h"
#include "FrameOutput.h"
#include "GroupCopy.h"
#include "Merge.h"

std::vector<int> Delete_Frame::Normalise(std::vector<int> keep)
{
    // {0, 1000, 5000} gains INT_MAX, so everything from 5000 on is kept.
    if (keep.empty() || keep.back() != INT_MAX)
        keep.push_back(INT_MAX);
    return keep;
}

bool Delete_Frame::Kept(const std::vector<int>& keep, int t)
{
    // A last value without a partner is ignored: {0, 1000} normalises to {0, 1000, INT_MAX}, and
    // only 0 to 1000 is kept. An empty list keeps nothing.
    for (std::size_t i = 0; i + 1 < keep.size(); i += 2)
        if (keep[i] <= t && t <= keep[i + 1])
            return true;
    return false;
}

int Delete_Frame::Start(std::string src, std::vector<int> keep, std::string dst)
{
    if (IsRunning())
        return 1;
    dst_ = std::move(dst);
    return SourceWorker::Start(std::move(src), std::move(keep));
}

int Delete_Frame::Copy()
{
    GroupCopy copy(Reporter(), &stopRequested, OuterStop());
    if (!copy.Plan(src_))
        return 0;
    const std::vector<int> keep = Normalise(ms_);
    std::vector<int> route;
    bool any = false;
    for (int t : copy.Times()) {
        // 0 is the single output, -1 leaves the picture out.
        route.push_back(Kept(keep, t) ? 0 : -1);
        any = any || route.back() == 0;
    }
    if (!any)
        return 0;
    if (copy.Run(route, [this](int) { return dst_; }))
        return 1;
    return copy.Stopped() || StopWanted() ? -1 : 0;
}

bool Delete_Frame::Work()
{
    const std::vector<int> keep = Normalise(ms_);
    FrameOutput out;
    if (!out.Open(dst_, reader.info))
        return false;
    AVFrame* f = nullptr;
    int kind = 0;
    int t = 0;
    // A kept picture after left-out ones follows the last one written.
    bool gap = false;
    while (Next(&f, &kind, &t)) {
        if (!Kept(keep, t)) {
            // Only a dropped picture opens a gap; dropped sound does not.
            gap = gap || kind == 0;
            continue;
        }
        if (kind == 0 && gap) {
            // Must come before the write of the first picture after the gap, and once per gap.
            out.Resume();
            gap = false;
        }
        if (!out.Write(f, kind == 0 ? t : INT_MIN))
            return false;
        if (kind == 0)
            PictureRead(t);
    }
    // A file without a picture is no result.
    return !Stopped() && out.Finish() && out.Pictures() > 0;
}

int Delete::Run()
{
    reporter.Begin();
    bool ok = false;
    if (!target_.empty() && !Merge::OutputIsInput({src_}, target_)) {
        // Declared before the worker, so the worker is gone before the pending output is.
        PendingOutput out(target_);
        Delete_Frame worker(&reporter, &stopRequested);
        worker.Start(src_, ms_, out.TempPath());
        worker.Wait(-1);
        ok = worker.Ok() && out.Commit();
    }
    if (!ok)
        edit_log::Line("delete failed: " + src_ + " -> " + target_);
    reporter.Complete(ok);
    return 0;
}
