/*
 * Gathers process-level helpers: crash reports, clearing old temporary files, finding other
 * running copies and small text conversions. The search for copies first filters by user and file
 * name, and compares the executable files themselves only before it offers to end one.
 */
#include "ProcessUtil.h"

#include <QApplication>
#include <QMessageBox>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "PathUtil.h"
#include "crash/CrashHandler.h"
#include "process/Process.h"

namespace {
constexpr std::time_t kTempMaxAge = 262800; // 73 hours

bool AskRestart()
{
    // A message box needs a QApplication; without one the answer counts as a refusal.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return QMessageBox::question(nullptr, QStringLiteral("提示"), QStringLiteral("软件已启动，是否重启？"),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb{};
    // Device and inode identify the file, so different paths or links to it match, while a path
    // that cannot be examined matches nothing.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

void InstallCrashDump()
{
    plat::InstallCrashHandler(GetExeDirA(), "*** 应用程序发生错误! ***");
}

QString TakePreviousCrashReport()
{
    return QString::fromStdString(plat::TakeLastCrashReport(GetExeDirA()));
}

void ClearTempFilesIn(const std::string& folder, std::time_t now)
{
    DIR* d = opendir(folder.c_str());
    if (!d)
        return;
    // The descriptor belongs to d and is closed by closedir, so it must not be closed separately.
    const int dfd = dirfd(d);
    while (dirent* ent = readdir(d)) {
        struct stat st {};
        // Links are judged by themselves, never followed.
        if (fstatat(dfd, ent->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        // An age of exactly 262800 seconds is deleted and 262799 is kept. A modification time in
        // the future gives a negative age and is kept too.
        if (now - st.st_mtime >= kTempMaxAge)
            unlinkat(dfd, ent->d_name, 0);
    }
    closedir(d);
}

void ClearTempFiles()
{
    const std::string folder = GetTempDirA();
    if (!folder.empty())
        ClearTempFilesIn(folder, std::time(nullptr));
}

bool CheckProcessRunning(QString name, bool endOthers, const ConfirmFn& confirm)
{
    const std::string wanted = name.toLower().toStdString();
    const pid_t self = getpid();
    const uid_t uid = getuid();
    const std::string selfExe = plat::SelfExePath();
    for (const auto& p : plat::ListProcesses()) {
        // Skips this process, other users' processes and other names, so the rest of the loop sees
        // only namesakes of the current user.
        if (p.pid == self || p.uid != uid || QString::fromStdString(p.name).toLower().toStdString() != wanted)
            continue;
        if (!endOthers)
            return true;
        // Only another copy of this very program is offered for ending.
        if (p.exePath.empty() || !SameFile(p.exePath, selfExe))
            continue;
        const bool ok = confirm ? confirm() : AskRestart();
        // A refusal leaves the remaining processes unvisited, but copies ended earlier in the walk
        // stay ended.
        if (!ok)
            return true;
        plat::EndProcess(p.pid, 5000);
    }
    // With endOthers this can also mean that a namesake runs from a different executable file,
    // since those are passed over.
    return false;
}

std::string CStringToAnsi(QString text)
{
    return text.toStdString();
}

int CStringToInt(QString text)
{
    const std::string s = CStringToAnsi(text);
    // Empty text gives -1, but text without leading digits gives 0: "12ab" yields 12 and "ab"
    // yields 0.
    if (s.empty())
        return -1;
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}

QString IntToCString(int value)
{
    return QString::number(value);
}
