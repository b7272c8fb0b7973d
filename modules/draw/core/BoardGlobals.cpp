/*
 * Holds the screen size and click window shared across the board; empty sizes are ignored.
 */
#include "BoardGlobals.h"

HWND MainWindow = nullptr;

namespace {
QSize gScreenSize(1920, 1080);
}

QSize BoardScreenSize()
{
    return gScreenSize;
}

void SetBoardScreenSize(QSize size)
{
    if (size.width() > 0 && size.height() > 0)
        gScreenSize = size;
}
