/*
 * Sets up a column of six entries under the tool code, with room for six rows.
 */
#include "SecDlg_Tool.h"

SecDlg_Tool::SecDlg_Tool(QWidget* parent)
    : ColumnPanel(parent, panel_code::Tool,
                  PanelPictures({&SecDlgSkin::Tool_CapErea, &SecDlgSkin::Tool_CapFull, &SecDlgSkin::Tool_Clock,
                                 &SecDlgSkin::Tool_Calc, &SecDlgSkin::Tool_Spotlight, &SecDlgSkin::Tool_Curtain}))
{
    rows = 6;
}
