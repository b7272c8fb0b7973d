#pragma once
#include <memory>

#include "EditJob.h"

// The kinds of job the slot can hold.
enum JobKind {
    kJobNone = 0,
    kJobScale = 1,
    kJobCut = 2,
    kJobMerge = 3,
    kJobCover = 4,
    kJobDelete = 5,
    kJobDub = 6,
    kJobWaterMark = 7,
    kJobSubTitle = 8,
    kJobAudioZoom = 9,
    kJobDenoise = 10,
    kJobTrancode = 11,
    kJobBgMusic = 12,
};

// The module's one job: a new job replaces the previous one only after that
// one has ended. Used on the caller's (user-interface) thread; its waits keep
// serving the progress messages the job sends to that thread.
class JobSlot {
public:
    // Stops the job in the slot, waits for it to end and destroys it; the
    // progress range is 0..100 afterwards.
    void StopCurrentJob();
    // As StopCurrentJob, but lets the job run to its end.
    void FinishCurrentJob();
    void Hold(std::unique_ptr<EditJob> job, JobKind kind);
    JobKind Kind() const { return kind_; }

private:
    std::unique_ptr<EditJob> job_;
    JobKind kind_ = kJobNone;
};
