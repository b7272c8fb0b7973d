#pragma once
#include <string>
#include <vector>

#include "SourceWorker.h"

// Writes the frames of a source whose times lie in keep ranges (pairs of
// ms values, both ends included) into a new file, closing the gaps; the
// delete job's worker thread. Start takes the keep list.
class Delete_Frame : public SourceWorker {
public:
    using SourceWorker::SourceWorker;
    ~Delete_Frame() override { Stop(); }

    // 1 when running, else 0.
    int Start(std::string src, std::vector<int> keep, std::string dst);

    // The keep list with INT_MAX appended when it does not end in it.
    static std::vector<int> Normalise(std::vector<int> keep);
    // True when t lies in one of the pairs of a normalised keep list.
    static bool Kept(const std::vector<int>& keep, int t);

private:
    bool Work() override;
    int Copy() override;

    std::string dst_;
};

// The delete job: Start(src, keep, dst). The output appears only when
// complete and holding at least one picture; an output that names the
// source is refused.
class Delete : public SourceJob {
public:
    using SourceJob::SourceJob;
    ~Delete() override { Stop(); }

    int Run() override;
};
