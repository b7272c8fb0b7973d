#include "CtavDlg.h"

// Hands the toolbar's window and pen-strength value to the modules.
void CtavDlg::BindModules()
{
    BoardState = 1;
}
