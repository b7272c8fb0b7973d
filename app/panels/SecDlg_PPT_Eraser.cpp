#include "SecDlg_PPT_Eraser.h"

SecDlg_PPT_Eraser::SecDlg_PPT_Eraser(QWidget* parent)
    : ColumnPanel(parent, 16, PanelPictures({&SecDlgSkin::PPT_Eraser, &SecDlgSkin::PPT_Clear}))
{
}
