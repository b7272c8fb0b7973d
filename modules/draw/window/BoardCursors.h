#pragma once
#include <QCursor>

// The board's cursor for a style: one picture per drawing family, drawn in
// code with the family's hot spot.
QCursor CursorForStyle(int style);

// Cursor id (301 to 308) of a style, 0 for the hand, -1 for the default.
int CursorIdForStyle(int style);
QPoint CursorHotSpot(int id);
