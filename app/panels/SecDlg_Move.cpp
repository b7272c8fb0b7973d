/*
 * Sets up a three-entry column that sends the select item before it is shown.
 */
#include "SecDlg_Move.h"

SecDlg_Move::SecDlg_Move(QWidget* parent)
    : ColumnPanel(parent, panel_code::Move,
                  PanelPictures({&SecDlgSkin::Move_Move, &SecDlgSkin::Move_Roam, &SecDlgSkin::Move_Choose}))
{
}

void SecDlg_Move::ShowAt(int left, int top, int right, int bottom)
{
    Send(code_, panel_item::SelectMove);
    A_Dlg::ShowAt(left, top, right, bottom);
}
