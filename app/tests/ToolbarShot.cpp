// Shows the toolbar in one shape for a while, for screenshots:
//   toolbar_shot expanded|slideshow|collapsed|tray SECONDS
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "CtavApp.h"
#include "CtavDlg.h"
#include "LogWriter.h"
#include "Skin.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolbar_shot expanded|slideshow|collapsed|tray [seconds]\n");
        return 2;
    }
    MapWindowsFonts();
    LogFileName = QStringLiteral("toolbar_shot.log");
    CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
    CtavDlg dlg;
    const char* shape = argv[1];
    // Any other word, "expanded" included, keeps the shape the dialog starts with.
    if (!std::strcmp(shape, "slideshow"))
        dlg.Shape().SlideShowLayout = true;
    else if (!std::strcmp(shape, "collapsed"))
        dlg.Shape().ToolbarMode = toolbar::Collapsed;
    else if (!std::strcmp(shape, "tray"))
        dlg.Shape().ToolbarMode = toolbar::Tray;
    // The shape fields are set directly, so the layout is applied afterwards, before the window is
    // shown.
    dlg.Layout();
    std::printf("mode %d tray %d\n", dlg.Shape().ToolbarMode, dlg.TrayAvailable() ? 1 : 0);
    // Flushed so that a script reading a pipe gets the line while the toolbar is still up.
    std::fflush(stdout);
    // Without a second argument it stays 3 * 1000 ms; text that is not a number counts as 0 and
    // ends it at once.
    QTimer::singleShot((argc > 2 ? std::atoi(argv[2]) : 3) * 1000, &dlg, [&dlg]() { dlg.EndProgram(); });
    dlg.show();
    QApplication::exec();
    return 0;
}
