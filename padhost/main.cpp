// PadHost: the pen tablet service, a tray program beside tav.
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "MainDialog.h"
#include "SingleInstance.h"
#include "Strings.h"
#include "TabletHost.h"
#include "process/Process.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The program lives in the tray, so closing its last window must not end the event loop.
    app.setQuitOnLastWindowClosed(false);
    padhost::SingleInstance instance;
    // Checked before the host is created, so a second start only shows the message and exits with
    // 0.
    if (!instance.Acquired()) {
        QMessageBox::information(nullptr, QStringLiteral("PadHost"), padhost::Str(padhost::kStrRunning));
        return 0;
    }
    const QString programDir = QFileInfo(QString::fromStdString(plat::SelfExePath())).absolutePath() + "/";
    padhost::TabletHost host(programDir);
    // Declared after the host it refers to, and so destroyed before it.
    padhost::MainDialog dialog(host);
    dialog.Start();
    const int code = app.exec();
    host.Disconnect();
    return code;
}
