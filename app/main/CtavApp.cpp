#include "CtavApp.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QWidget>

#include "CtavDlg.h"
#include "ExModule.h"
#include "FontMapping.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "ProcessUtil.h"
#include "QtTranslations.h"
#include "RecordingRecovery.h"
#include "SessionEnd.h"
#include "StartupCheck.h"
#include "process/TermSignal.h"

bool CtavApp::InitInstance()
{
    // Qt's own boxes and file dialogs in the desktop's language.
    LoadQtTranslations();
    const bool stop = CheckProcessRunning(QStringLiteral("tav"), true);
    LogFileName = QStringLiteral("tavMain.log");
    if (stop) {
        exitCode_ = 0;
        return false;
    }
    MapWindowsFonts();
    const QStringList problems = StartupProblems(GetExeDir());
    if (!problems.isEmpty()) {
        WriteLog(("start-up: " + problems.join(QLatin1Char(' ')).toStdString()).c_str());
        QMessageBox::critical(nullptr, QStringLiteral("提示"),
                              QStringLiteral("程序无法启动：\n%1").arg(problems.join(QLatin1Char('\n'))));
        exitCode_ = 1;
        return false;
    }

    silentStarted_ = silent_.Start();
    if (!silentStarted_)
        return false;

    InstallCrashDump();
    const QString crash = TakePreviousCrashReport();
    if (!crash.isEmpty())
        QMessageBox::information(nullptr, QStringLiteral("提示"),
                                 QStringLiteral("程序上次异常退出，错误报告已保存到：\n%1").arg(crash));
    // Recordings cut off last time are finished before Temp/ is cleared.
    RecordingRecovery::AtStartup();
    ClearTempFiles();

    theExModule.Load();

    CtavDlg dlg;
    dlg_ = &dlg;
    plat::CallOnTermSignal([this]() {
        // A question or message left open must not keep the session waiting.
        CloseModalWindows();
        if (dlg_)
            dlg_->EndProgram();
    });
    // The toolbar's window runs under the program's one event loop until
    // EndProgram quits it.
    dlg.show();
    QApplication::exec();
    dlg_ = nullptr;
    return false;
}

int CtavApp::ExitInstance()
{
    theExModule.Unload();
    if (silentStarted_)
        silent_.Stop(1000);
    return exitCode_;
}
