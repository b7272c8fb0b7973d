/*
 * Finishes cut-off recordings at start-up and clears away what an interrupted finishing left. Run
 * lists the temporary folder once, hands each marker to Recover, then removes hidden copies that
 * no marker covers, first there and then in media/. Recover holds the marker while it judges the
 * recording, writes the ordinary file and only then deletes the source. Decisions are collected in
 * the Result, which AtStartup logs and, if something was kept, shows in a box.
 */
#include "RecordingRecovery.h"

#include <QMessageBox>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <regex>

#include "LogWriter.h"
#include "PathUtil.h"
#include "RecordingMarker.h"
#include "Writer_Packet.h"

namespace {

constexpr const char* kRecoveredPrefix = "未保存的录制_";

// Names are appended straight to the folders, so each must end in a slash. An empty folder stays
// empty, since a slash would turn it into the root.
std::string WithSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

std::string RealPath(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

} // namespace

RecordingRecovery::RecordingRecovery(std::string tempDir, std::string mediaDir, std::string programDir)
    : temp_(WithSlash(std::move(tempDir))), media_(WithSlash(std::move(mediaDir))),
      program_(WithSlash(std::move(programDir)))
{
}

RecordingRecovery::Result RecordingRecovery::Run()
{
    Result r;
    DIR* d = opendir(temp_.c_str());
    if (!d)
        return r;
    // Names are gathered first and handled after closedir, because Recover and RemoveCopy delete
    // files in the folder being read.
    std::vector<std::string> markers, copies;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!RecordingMarker::RecordingOf(name).empty())
            markers.push_back(temp_ + name);
        else if (!CopyOf(temp_ + name).empty())
            copies.push_back(temp_ + name);
    }
    closedir(d);
    // Markers come first: Recover also removes the copy beside its recording, and RemoveCopy
    // passes silently over a copy that is already gone.
    for (const std::string& m : markers)
        Recover(m, &r);
    // Copies of recordings whose markers are gone were cut off while finishing.
    for (const std::string& c : copies)
        if (access(RecordingMarker::PathFor(CopyOf(c)).c_str(), F_OK) != 0)
            RemoveCopy(c, &r);
    // A recovery cut off while finishing leaves its copy in media/; the
    // recording it came from, if still there, was finished again above.
    if (DIR* m = opendir(media_.c_str())) {
        std::vector<std::string> left;
        while (dirent* e = readdir(m)) {
            const std::string recovered = CopyOf(media_ + e->d_name);
            if (!recovered.empty() && recovered.rfind(media_ + kRecoveredPrefix, 0) == 0)
                left.push_back(media_ + e->d_name);
        }
        closedir(m);
        for (const std::string& c : left)
            RemoveCopy(c, &r);
    }
    return r;
}

// Takes the text between the leading dot and the last ".finishing" and accepts it only if
// FinishingPath builds the same path from it. For "/t/.a.mp4.finishing", at is 6 and the candidate
// is "/t/a.mp4". At least one character must stand between the two, so at below 2 is refused.
std::string RecordingRecovery::CopyOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string dir = path.substr(0, slash + 1), name = path.substr(slash + 1);
    const std::size_t at = name.rfind(".finishing");
    if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2)
        return {};
    const std::string recording = dir + name.substr(1, at - 1);
    return Writer_Packet::FinishingPath(recording) == path ? recording : std::string();
}

void RecordingRecovery::RemoveCopy(const std::string& copy, Result* r)
{
    // lstat judges the entry itself, so a symbolic link counts as not regular and stays.
    struct stat st {};
    if (lstat(copy.c_str(), &st) != 0)
        return;
    if (!S_ISREG(st.st_mode) || st.st_uid != getuid() || OpenElsewhere(copy)) {
        r->log.push_back("recovery:left alone (in use or not a file): " + copy);
        return;
    }
    unlink(copy.c_str());
    r->removed.push_back(copy);
    r->log.push_back("recovery:copy cut off while finishing removed: " + copy);
}

// True when a process other than this one has the file open.
bool RecordingRecovery::OpenElsewhere(const std::string& path)
{
    // The links in a process's fd folder hold resolved paths, so the wanted path is resolved too
    // before the comparison.
    const std::string wanted = RealPath(path);
    const std::string self = std::to_string(getpid());
    DIR* proc = opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (dirent* p = readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(p->d_name[0])) || self == p->d_name)
            continue;
        const std::string fdDir = std::string("/proc/") + p->d_name + "/fd/";
        DIR* fds = opendir(fdDir.c_str());
        if (!fds)
            continue; // another user's process, or gone
        while (dirent* f = readdir(fds)) {
            char target[PATH_MAX];
            const ssize_t n = readlink((fdDir + f->d_name).c_str(), target, sizeof target - 1);
            // readlink does not end the text with a null, so the comparison takes its length from
            // n; a failed call gives -1 and is passed over.
            if (n > 0 && wanted.compare(0, std::string::npos, target, static_cast<std::size_t>(n)) == 0) {
                found = true;
                break;
            }
        }
        closedir(fds);
        if (found)
            break;
    }
    closedir(proc);
    return found;
}

// Uses the marker's start time if it has the form 20240102_030405, otherwise the recording's
// modification time, or the current time if even that can't be read. A taken name gets a number
// from 2 up: base.mp4, base_2.mp4, base_3.mp4.
std::string RecordingRecovery::TargetFor(const std::string& started, const std::string& recording) const
{
    std::string stamp = started;
    // The marker is only a file: a time that is not one is read from the file.
    if (!std::regex_match(stamp, std::regex("[0-9]{8}_[0-9]{6}"))) {
        struct stat st {};
        std::time_t t = stat(recording.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
        std::tm tm{};
        localtime_r(&t, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &tm);
        stamp = text;
    }
    const std::string base = media_ + kRecoveredPrefix + stamp;
    std::string target = base + ".mp4";
    for (int n = 2; access(target.c_str(), F_OK) == 0; ++n)
        target = base + "_" + std::to_string(n) + ".mp4";
    return target;
}

// Once Hold has succeeded, every exit closes held. The marker is deleted only when its recording
// is settled or missing; the exits that leave a recording alone leave its marker too, so the next
// start finds it again.
void RecordingRecovery::Recover(const std::string& marker, Result* r)
{
    const std::string recording = RecordingMarker::RecordingOf(marker);
    struct stat st {};
    if (lstat(marker.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        r->log.push_back("recovery:left alone (not our marker): " + marker);
        return;
    }
    const int held = RecordingMarker::Hold(marker);
    if (held < 0) {
        r->log.push_back("recovery:left alone (being recorded): " + recording);
        return;
    }
    RecordingMarker::Info info;
    RecordingMarker::Read(marker, &info);
    // An empty folder in the marker skips this test. Both sides are resolved, so a trailing slash
    // or a link does not make one folder look like two.
    if (!info.folder.empty() && RealPath(info.folder) != RealPath(program_)) {
        r->log.push_back("recovery:left alone (recording of " + info.folder + "): " + recording);
        close(held);
        return;
    }
    // Nobody finishes it now: a copy beside it was cut off while finishing.
    RemoveCopy(Writer_Packet::FinishingPath(recording), r);
    struct stat rs {};
    if (lstat(recording.c_str(), &rs) != 0) {
        unlink(marker.c_str());
        close(held);
        r->removed.push_back(marker);
        r->log.push_back("recovery:marker without its recording removed: " + marker);
        return;
    }
    if (!S_ISREG(rs.st_mode) || rs.st_uid != getuid() || OpenElsewhere(recording)) {
        r->log.push_back("recovery:left alone (in use or not a file): " + recording);
        close(held);
        return;
    }
    mkdir(media_.c_str(), 0755);
    const std::string target = TargetFor(info.started, recording);
    double seconds = 0;
    const int e = Writer_Packet::CopyToOrdinary(recording, target, &seconds);
    if (e >= 0) {
        // The source goes only after the copy succeeded, and before the marker: if the run is cut
        // off between the two, the next start finds a marker without a recording and removes it.
        unlink(recording.c_str());
        r->kept.push_back(target);
        r->log.push_back("recovery:" + recording + " finished into " + target + " (" + std::to_string(seconds) + " s)");
    } else if (e == AVERROR_INVALIDDATA || rs.st_size == 0) {
        unlink(recording.c_str());
        r->removed.push_back(recording);
        r->log.push_back("recovery:recording without usable data removed: " + recording + " (" + AvError(e) + ")");
    } else {
        // The data may be there but cannot be written now (a full disk): kept for the next start.
        r->log.push_back("recovery:cannot finish " + recording + " now: " + AvError(e));
        close(held);
        return;
    }
    unlink(marker.c_str());
    close(held);
}

QString RecordingRecovery::Message(const std::vector<std::string>& kept)
{
    QString list;
    for (const std::string& k : kept)
        list += QStringLiteral("\n") + QString::fromStdString(k);
    return QStringLiteral("上次的录制没有正常结束，已保存到：") + list;
}

void RecordingRecovery::AtStartup()
{
    RecordingRecovery recovery(GetTempDirA(), GetExeDirA() + "media/", GetExeDirA());
    const Result r = recovery.Run();
    for (const std::string& line : r.log)
        WriteLog(line.c_str());
    if (!r.kept.empty())
        QMessageBox::information(nullptr, QStringLiteral("提示"), Message(r.kept));
}
