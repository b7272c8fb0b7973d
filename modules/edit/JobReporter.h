#pragma once
#include <atomic>

#include "WinTypes.h"

// The module's progress scale, shared by the jobs one after another: a
// tool run maps its own 0..100 onto start..end, and last is the value
// reported last (-1 before the first report of the module's life).
struct ProgressRange {
    std::atomic<int> start{0};
    std::atomic<int> end{100};
    std::atomic<int> last{-1};
};
ProgressRange& ModuleProgress();

// The reports of one job, to the window that was the progress window when
// the job was created: a window named later never gets this job's reports.
// Progress and completion are both posted, so they reach the window in the
// order they were made (a job's completion before the next job's first
// report) and a job never waits for the window's thread. Completion has
// lParam 0 when the output was written and complete, 1 otherwise. Within a
// job progress never goes back.
class JobReporter {
public:
    explicit JobReporter(HWND window) : window_(window) {}

    // Range 0..100; reports 0.
    void Begin();
    void SetRange(int start, int end);
    // Reports percent (clamped to 0..100) when it differs from the last
    // value and is not below what this job reported before.
    void Report(int percent);
    void Complete(bool ok);

    HWND Window() const { return window_; }

private:
    HWND window_;
    std::atomic<int> highest_{-1};
};
