#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EditJob.h"

// Splits a source at cut points (ms) into pieces, each written under a
// hidden name in the output folder; the job's worker thread. Video frames
// after a point start the next piece; sound goes to the piece that is open
// when it is read.
class Cut_Frame : public ProcessBase {
public:
    Cut_Frame(JobReporter* reporter, const std::atomic<bool>* outerStop) : reporter_(reporter), outerStop_(outerStop) {}
    ~Cut_Frame() override { Stop(); }

    // names(k) gives the final name of piece k. 1 when running, else 0.
    int Start(std::string src, std::vector<int> points, std::function<std::string(int)> names);
    int Run() override;

    // Points with 0 in front and INT_MAX at the end where missing.
    static std::vector<int> Normalise(std::vector<int> points);

    bool Ok() const { return ok_; }
    // The finished pieces, in order, still under their hidden names.
    std::vector<std::unique_ptr<PendingOutput>> pieces;

private:
    bool Split();

    JobReporter* reporter_;
    const std::atomic<bool>* outerStop_;
    std::string src_;
    std::vector<int> points_;
    std::function<std::string(int)> names_;
    bool ok_ = false;
};

// The cut job: every piece of the source becomes folder / (stem +
// "_切分_NNN.mp4"), numbered from 000. The pieces take their names only
// when all of them are complete; any failure leaves no new piece and an
// existing file of a piece's name untouched.
class Cut : public EditJob {
public:
    using EditJob::EditJob;
    ~Cut() override { Stop(); }

    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<int> points, std::string outFolder);
    int Run() override;

    static std::string PieceName(const std::string& src, const std::string& folder, int k);

private:
    std::string src_;
    std::vector<int> points_;
    std::string outFolder_;
};
