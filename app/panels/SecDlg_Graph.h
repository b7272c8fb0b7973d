#pragma once
#include "A_Dlg.h"
#include "WinTypes.h"

// Tool panel; created hidden by the toolbar.
class SecDlg_Graph : public A_Dlg {
public:
    using A_Dlg::A_Dlg;

    // The chosen shape (1 to 8) and each shape's colour and width, indexed by shape - 1.
    int currentShape = 1;
    COLORREF shapeColor[8] = {0x0000FF, 0x000000, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    int shapeWidth[8] = {3, 3, 3, 3, 3, 3, 3, 3};
};
