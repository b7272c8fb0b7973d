/*
 * Sets up a two-entry column under the slide-show pen code.
 */
#include "SecDlg_PPT_Eraser.h"

SecDlg_PPT_Eraser::SecDlg_PPT_Eraser(QWidget* parent)
    : ColumnPanel(parent, panel_code::ShowPen, PanelPictures({&SecDlgSkin::PPT_Eraser, &SecDlgSkin::PPT_Clear}))
{
}
