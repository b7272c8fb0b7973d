#include <QApplication>

#include "CtavApp.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    CtavApp app;
    app.InitInstance();
    return app.ExitInstance();
}
