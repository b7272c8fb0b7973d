#pragma once
#include <string>
#include <vector>

#include "EditJob.h"

// The merge job: joins videos, in the order given, into one new MP4 file:
// recordings in the writer's form and alike by copying their pictures
// (GroupJoin), any others through a Combiner_Frame, which it runs on a
// second thread and passes its own stop request on to. The output appears only when complete; an output
// that names one of the inputs is refused.
class Merge : public EditJob {
public:
    using EditJob::EditJob;
    ~Merge() override { Stop(); }

    int Run() override;
    // 1 when already running (nothing changes), else 0.
    int Start(std::vector<std::string> inputs, std::string output);

    // True when output names an existing file that is one of the inputs.
    static bool OutputIsInput(const std::vector<std::string>& inputs, const std::string& output);

private:
    std::vector<std::string> inputs_;
    std::string output_;
};
