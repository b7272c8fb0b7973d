/*
 * Sets up a two-entry column under the slide-show pen code.
 */
#include "SecDlg_PPT_Pen.h"

SecDlg_PPT_Pen::SecDlg_PPT_Pen(QWidget* parent)
    : ColumnPanel(parent, panel_code::ShowPen, PanelPictures({&SecDlgSkin::PPT_Pencil, &SecDlgSkin::PPT_Flour}))
{
}
