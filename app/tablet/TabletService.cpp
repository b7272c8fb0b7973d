/*
 * Launches the PadHost program from a given folder unless it is already running, reporting the
 * outcome as a PadHostStart value.
 */
#include "TabletService.h"

#include <QFileInfo>

#include <thread>

#include "ProcessUtil.h"
#include "process/Process.h"

namespace {
const QString kPadHost = QStringLiteral("PadHost");
}

bool IsPadHostInstalled(const QString& exeDir)
{
    // No separator is inserted, so exeDir must end with one.
    const QFileInfo fi(exeDir + kPadHost);
    return fi.isFile() && fi.isExecutable();
}

bool IsPadHostRunning()
{
    return CheckProcessRunning(kPadHost, false);
}

PadHostStart StartPadHostIn(const QString& exeDir)
{
    if (IsPadHostRunning())
        return PadHostStart::AlreadyRunning;
    if (!IsPadHostInstalled(exeDir))
        return PadHostStart::NotInstalled;
    // The detached thread copies the pid because this local is gone once the function returns.
    plat::ChildProcess child;
    if (!plat::SpawnProcess({(exeDir + kPadHost).toStdString()}, false, &child))
        return PadHostStart::Failed;
    // The service outlives the toolbar; reap it if it ends first.
    std::thread([pid = child.pid]() { plat::WaitProcess(pid); }).detach();
    return PadHostStart::Started;
}
