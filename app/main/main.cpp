#include <QApplication>

#include "CtavApp.h"

int main(int argc, char** argv)
{
    // The player module's web view shares the application's GL context.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CtavApp app;
    app.InitInstance();
    return app.ExitInstance();
}
