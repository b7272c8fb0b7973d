#include "JobReporter.h"

#include <algorithm>

#include "SysMessages.h"

ProgressRange& ModuleProgress()
{
    static ProgressRange range;
    return range;
}

void JobReporter::Begin()
{
    SetRange(0, 100);
    if (ModuleProgress().last.load() != 0)
        Report(0);
    else
        highest_.store(0);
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
    if (ModuleProgress().last.exchange(percent) == percent)
        return;
    plat::PostMessage(window_, WM_EDIT_PROGRESS, 0, percent);
}

void JobReporter::Complete(bool ok)
{
    plat::PostMessage(window_, WM_EDIT_PROGRESS, 1, ok ? 0 : 1);
}
