#include "ScreenSettle.h"

#include <QEventLoop>
#include <QTimer>

void WaitForScreen(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
