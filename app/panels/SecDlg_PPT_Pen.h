#pragma once
#include "A_Dlg.h"

// Tool panel; created hidden by the toolbar.
class SecDlg_PPT_Pen : public A_Dlg {
public:
    using A_Dlg::A_Dlg;
};
