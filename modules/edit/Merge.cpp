/*
 * Runs the merge in two attempts that write to the same temporary path: copying through GroupJoin
 * first, then Combiner_Frame if the copy is refused or fails without a stop. The output is
 * committed only after an attempt succeeds, and Complete is reported on every path through Run,
 * refused input included.
 */
#include "Merge.h"

#include <filesystem>
#include <system_error>

#include "Combiner_Frame.h"
#include "GroupCopy.h"

namespace fs = std::filesystem;

int Merge::Start(std::vector<std::string> inputs, std::string output)
{
    if (IsRunning())
        return 1;
    inputs_ = std::move(inputs);
    output_ = std::move(output);
    return ProcessBase::Start();
}

bool Merge::OutputIsInput(const std::vector<std::string>& inputs, const std::string& output)
{
    std::error_code ec;
    for (const std::string& in : inputs) {
        // With ec given, a path that does not exist yields false instead of throwing; the
        // comparison of normalized names below still catches equal spellings.
        if (fs::equivalent(in, output, ec))
            return true;
        if (fs::path(in).lexically_normal() == fs::path(output).lexically_normal())
            return true;
    }
    return false;
}

int Merge::Run()
{
    reporter.Begin();
    bool ok = false;
    if (!inputs_.empty() && !output_.empty() && !OutputIsInput(inputs_, output_)) {
        PendingOutput out(output_);
        bool done = false;
        {
            // Recordings the writer's encoder could have made, all alike:
            // their groups are copied and only the sound is encoded.
            GroupJoin join(&reporter, &stopRequested, nullptr);
            if (join.Plan(inputs_)) {
                ok = join.Run(out.TempPath());
                done = ok || join.Stopped() || stopRequested.load();
            }
        }
        if (done) {
            ok = ok && out.Commit();
        } else {
            Combiner_Frame combiner(&reporter, &stopRequested);
            combiner.Start(inputs_, out.TempPath());
            combiner.Wait(-1);
            ok = combiner.GetResult() == Combiner_Frame::kDone && out.Commit();
        }
    }
    reporter.Complete(ok);
    return 0;
}
