#pragma once
#include <QSize>

#include "WinTypes.h"

// The screen size the board covers; read on the board's thread only.
QSize BoardScreenSize();
void SetBoardScreenSize(QSize size);

// The window that receives WM_BOARD_CLICKED.
extern HWND MainWindow;
