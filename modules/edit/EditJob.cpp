/*
 * Runs external tool steps for a job and keeps half-written results away from their final name.
 * PendingOutput gives the work file and its note one GUID; Commit renames the work file to the
 * target, and the destructor deletes it when no commit succeeded. RemoveLeftWork reads the notes
 * of dead processes and clears what they left behind.
 */
#include "EditJob.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "EditLog.h"
#include "PathUtil.h"

namespace fs = std::filesystem;

namespace {

const char kWorkPrefix[] = ".tav-";

const char kNotePrefix[] = "tavEdit-work-";

fs::path TempDir()
{
    return fs::path(GetExeDirA()) / "Temp";
}

} // namespace

int EditJob::Stop()
{
    if (IsRunning()) {
        // Both signals come before ProcessBase::Stop: the flag ends in-process work, toolStop ends
        // a tool run in progress.
        stopRequested.store(true);
        toolStop.Stop();
    }
    return ProcessBase::Stop();
}

bool EditJob::RunTool(const std::vector<std::string>& stepArgs, int totalFrames, int* exitCode)
{
    FFmpegInst_Continuous run;
    run.Start(stepArgs, totalFrames, &reporter, &toolStop);
    run.Wait(-1);
    if (exitCode)
        *exitCode = run.ExitCode();
    // Exit code 0 alone is not enough: a stopped tool can still end with success, and its output
    // may be cut short.
    return run.ExitCode() == 0 && !Stopping() && !toolStop.Stopped();
}

PendingOutput::PendingOutput(std::string dst) : dst_(std::move(dst))
{
    const fs::path p(dst_);
    const std::string guid = NewGuidStringA();
    temp_ = (p.parent_path() / (kWorkPrefix + guid + p.extension().string())).string();
    std::error_code ec;
    fs::create_directories(TempDir(), ec);
    note_ = (TempDir() / (kNotePrefix + guid + ".note")).string();
    // RemoveLeftWork reads these two lines back: pid, then path. The path is absolute, so it holds
    // whatever folder the next start runs in.
    std::ofstream(note_) << getpid() << '\n' << fs::absolute(temp_, ec).string() << '\n';
}

PendingOutput::~PendingOutput()
{
    std::error_code ec;
    if (!committed_)
        fs::remove(temp_, ec);
    fs::remove(note_, ec);
}

void PendingOutput::RemoveLeftWork()
{
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(TempDir(), ec)) {
        if (e.path().extension() != ".note" || e.path().filename().string().rfind(kNotePrefix, 0) != 0)
            continue;
        long pid = 0;
        std::string work;
        {
            std::ifstream in(e.path());
            in >> pid;
            // Skips the newline after the pid; without this getline would return an empty path.
            in.ignore(1);
            std::getline(in, work);
        }
        // A job of a process that still runs (this one included) is left alone.
        if (pid > 0 && (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        // Only the engine's own hidden work names are ever removed.
        if (!work.empty() && fs::path(work).filename().string().rfind(kWorkPrefix, 0) == 0 && fs::remove(work, ec))
            edit_log::Line("removed the work file of a job that did not end: " + work);
        fs::remove(e.path(), ec);
    }
}

bool PendingOutput::Commit()
{
    std::error_code ec;
    if (!fs::is_regular_file(temp_, ec) || fs::file_size(temp_, ec) == 0 || ec)
        return false;
    fs::rename(temp_, dst_, ec);
    committed_ = !ec;
    return committed_;
}
