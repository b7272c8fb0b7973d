#pragma once
#include <string>
#include <vector>

#include "EditJob.h"

// Writes the frames of a source whose times lie in keep ranges (pairs of
// ms values, both ends included) into a new file, closing the gaps; the
// delete job's worker thread.
class Delete_Frame : public ProcessBase {
public:
    Delete_Frame(JobReporter* reporter, const std::atomic<bool>* outerStop) : reporter_(reporter), outerStop_(outerStop)
    {
    }
    ~Delete_Frame() override { Stop(); }

    // 1 when running, else 0.
    int Start(std::string src, std::vector<int> keep, std::string dst);
    int Run() override;

    // The keep list with INT_MAX appended when it does not end in it.
    static std::vector<int> Normalise(std::vector<int> keep);
    // True when t lies in one of the pairs of a normalised keep list.
    static bool Kept(const std::vector<int>& keep, int t);

    bool Ok() const { return ok_; }

private:
    bool Filter();

    JobReporter* reporter_;
    const std::atomic<bool>* outerStop_;
    std::string src_;
    std::vector<int> keep_;
    std::string dst_;
    bool ok_ = false;
};

// The delete job. The output appears only when complete and holding at
// least one picture; an output that names the source is refused.
class Delete : public EditJob {
public:
    using EditJob::EditJob;
    ~Delete() override { Stop(); }

    // 1 when already running (nothing changes), else 0.
    int Start(std::string src, std::vector<int> keep, std::string dst);
    int Run() override;

private:
    std::string src_;
    std::vector<int> keep_;
    std::string dst_;
};
