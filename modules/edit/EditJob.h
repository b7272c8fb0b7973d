#pragma once
#include <string>

#include "JobReporter.h"
#include "ProcessBase.h"
#include "ToolRunner.h"

// Base of the editing jobs: a worker with the reports of its own job. Stop
// ends the job's tool run at once (the in-process work checks
// stopRequested) and returns when the job has ended.
class EditJob : public ProcessBase {
public:
    explicit EditJob(HWND window) : reporter(window) {}
    ~EditJob() override { Stop(); }

    int Stop() override;

protected:
    // Runs the tool to its end, or until the job is stopped; true when it
    // ended with success and the job was not stopped.
    bool RunTool(const std::vector<std::string>& stepArgs, int totalFrames, int* exitCode = nullptr);
    bool Stopping() const { return stopRequested.load(); }

    JobReporter reporter;
    ToolStop toolStop;
};

// An output file written under a temporary name beside it (same folder and
// extension, so the tool picks the same format) and moved into place only
// when complete: no earlier file of that name can pass for a new result.
// While it is pending, a note in Temp/ (tavEdit-work-GUID.note) names it, so that the work file of a
// program that was killed is removed at the next start (RemoveLeftWork).
class PendingOutput {
public:
    explicit PendingOutput(std::string dst);
    // Removes the work files whose notes were left by a process that has ended.
    static void RemoveLeftWork();
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    const std::string& TempPath() const { return temp_; }
    const std::string& Target() const { return dst_; }
    // Another final name in the same folder, before Commit.
    void SetTarget(std::string dst) { dst_ = std::move(dst); }
    // Moves a non-empty temporary file to the final name; false otherwise.
    bool Commit();

private:
    std::string dst_;
    std::string temp_;
    std::string note_;
    bool committed_ = false;
};
