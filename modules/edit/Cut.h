#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SourceWorker.h"

// Splits a source at cut points (ms) into pieces, each written under a
// hidden name in the output folder; the job's worker thread. Video frames
// after a point start the next piece; sound goes to the piece that is open
// when it is read.
class Cut_Frame : public SourceWorker {
public:
    using SourceWorker::SourceWorker;
    ~Cut_Frame() override { Stop(); }

    // names(k) gives the final name of piece k. 1 when running, else 0.
    int Start(std::string src, std::vector<int> points, std::function<std::string(int)> names);

    // Points with 0 in front and INT_MAX at the end where missing.
    static std::vector<int> Normalise(std::vector<int> points);

    // The finished pieces, in order, still under their hidden names.
    std::vector<std::unique_ptr<PendingOutput>> pieces;

    // The piece (from 0) of each picture at the given ms times, in order.
    static std::vector<int> Route(const std::vector<int>& points, const std::vector<int>& times);

private:
    bool Work() override;
    int Copy() override;
    bool Split(std::deque<std::pair<int, AVFrame*>>& ahead);

    std::function<std::string(int)> names_;
};

// The cut job: Start(src, points, folder). Every piece of the source
// becomes folder / (stem + "_切分_NNN.mp4"), numbered from 000; where one of
// those names is taken, every piece takes the first free " (n)" before its
// extension. The pieces take their names only when all of them are complete;
// any failure leaves no new piece, and no existing file is ever replaced.
class Cut : public SourceJob {
public:
    using SourceJob::SourceJob;
    ~Cut() override { Stop(); }

    int Run() override;

    static std::string PieceName(const std::string& src, const std::string& folder, int k);
};
