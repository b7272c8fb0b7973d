/*
 * Posts a job's percentages and its end to a window as messages, with the progress scale and the
 * last value kept in one function-local static that successive jobs share.
 */
#include "JobReporter.h"

#include <algorithm>

#include "EditProgress.h"
#include "SysMessages.h"

ProgressRange& ModuleProgress()
{
    static ProgressRange range;
    return range;
}

void JobReporter::Begin()
{
    // Every job starts its reports at 0, whatever the previous job reached.
    SetRange(0, 100);
    highest_.store(0);
    ModuleProgress().last.store(0);
    plat::PostMessage(window_, WM_EDIT_PROGRESS, tav_edit::kPercent, 0);
}

void JobReporter::SetRange(int start, int end)
{
    ModuleProgress().start.store(start);
    ModuleProgress().end.store(end);
}

void JobReporter::Report(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent < highest_.load())
        return;
    highest_.store(percent);
    // Equal values pass the test above and stop here: after Begin has stored 0, Report(0) posts
    // nothing.
    if (ModuleProgress().last.exchange(percent) == percent)
        return;
    plat::PostMessage(window_, WM_EDIT_PROGRESS, tav_edit::kPercent, percent);
}

void JobReporter::Complete(bool ok)
{
    plat::PostMessage(window_, WM_EDIT_PROGRESS, tav_edit::kDone, ok ? 0 : 1);
}
