#pragma once
#include "A_Dlg.h"

// Tool panel; created hidden by the toolbar.
class SecDlg_Eraser : public A_Dlg {
public:
    using A_Dlg::A_Dlg;

    // Eraser size, 1 to 100, shared by both kinds.
    int size = 8;
};
