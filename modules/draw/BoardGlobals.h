#pragma once
#include <QImage>
#include <QSize>

#include <memory>

#include "WinTypes.h"

// Module-wide values the nodes read: the caller's pen strength, what the
// erasers repaint, and the screen size the board covers.
extern int* PenStrengthPtr;
extern std::shared_ptr<const QImage> BackgroundImage;
extern COLORREF BackgroundColor;

QSize BoardScreenSize();
void SetBoardScreenSize(QSize size);

// The window that receives WM_BOARD_CLICKED.
extern HWND MainWindow;
