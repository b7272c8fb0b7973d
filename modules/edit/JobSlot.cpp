#include "JobSlot.h"

namespace {
void EndJob(std::unique_ptr<EditJob> job, bool stop)
{
    if (job) {
        if (stop)
            job->Stop();
        else
            job->Wait(-1);
        job.reset();
    }
    ModuleProgress().start.store(0);
    ModuleProgress().end.store(100);
}
} // namespace

void JobSlot::StopCurrentJob()
{
    // Out of the slot first: a message served during the wait may call in again.
    kind_ = kJobNone;
    EndJob(std::move(job_), true);
}

void JobSlot::FinishCurrentJob()
{
    kind_ = kJobNone;
    EndJob(std::move(job_), false);
}

void JobSlot::Hold(std::unique_ptr<EditJob> job, JobKind kind)
{
    job_ = std::move(job);
    kind_ = kind;
}
