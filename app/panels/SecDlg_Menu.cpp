/*
 * Sets up a column of three entries under the menu code.
 */
#include "SecDlg_Menu.h"

SecDlg_Menu::SecDlg_Menu(QWidget* parent)
    : ColumnPanel(parent, panel_code::Menu,
                  PanelPictures({&SecDlgSkin::Menu_Setting, &SecDlgSkin::Menu_Help, &SecDlgSkin::Menu_Feedback}))
{
}
