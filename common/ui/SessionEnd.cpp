#include "SessionEnd.h"

#include <QApplication>
#include <QWidget>

void CloseModalWindows()
{
    // Bounded: a window that refuses to close must not keep the loop going.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        modal->close();
    }
}
