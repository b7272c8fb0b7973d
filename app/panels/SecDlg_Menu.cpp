#include "SecDlg_Menu.h"

SecDlg_Menu::SecDlg_Menu(QWidget* parent)
    : ColumnPanel(parent, 0,
                  PanelPictures({&SecDlgSkin::Menu_Setting, &SecDlgSkin::Menu_Help, &SecDlgSkin::Menu_Feedback}))
{
}
