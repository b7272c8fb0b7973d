#include "JobSlot.h"

void JobSlot::StopCurrentJob()
{
    // Out of the slot first: a message served during the wait may call in again.
    std::unique_ptr<EditJob> job = std::move(job_);
    kind_ = kJobNone;
    if (job) {
        job->Stop();
        job.reset();
    }
    ModuleProgress().start.store(0);
    ModuleProgress().end.store(100);
}

void JobSlot::Hold(std::unique_ptr<EditJob> job, JobKind kind)
{
    job_ = std::move(job);
    kind_ = kind;
}
