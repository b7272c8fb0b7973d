/*
 * Sets up a nine-entry column numbered from 11 and turns a clicked id into a colour or a request
 * for the colour menu.
 */
#include "SecDlg_PPT_Color.h"

SecDlg_PPT_Color::SecDlg_PPT_Color(QWidget* parent)
    : ColumnPanel(parent, panel_code::ShowPenColor,
                  PanelPictures({&SecDlgSkin::PPT_black, &SecDlgSkin::PPT_white, &SecDlgSkin::PPT_red,
                                 &SecDlgSkin::PPT_blue, &SecDlgSkin::PPT_green, &SecDlgSkin::PPT_yellow,
                                 &SecDlgSkin::PPT_purple, &SecDlgSkin::PPT_zong, &SecDlgSkin::PPT_userColor}),
                  11)
{
    rows = 9;
    VerDlg::width = 32;
    rowHeight = 32;
}

void SecDlg_PPT_Color::OnEntry(int id)
{
    // Id 13 sends kColors[2], 0x0000FF, which is red because a COLORREF holds red in its low byte.
    if (id >= 11 && id <= 18)
        Send(panel_code::ShowPenColor, static_cast<std::intptr_t>(kColors[id - 11]));
    else if (id == 19)
        Send(panel_code::ShowColorButton, 0);
}
