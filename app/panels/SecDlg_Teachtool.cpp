/*
 * Sets up a five-entry column that remembers the chosen tool. Clicks and openings both go through
 * SelectTool, which marks, stores and sends it.
 */
#include "SecDlg_Teachtool.h"

SecDlg_Teachtool::SecDlg_Teachtool(QWidget* parent)
    : ColumnPanel(parent, panel_code::TeachTool,
                  PanelPictures({&SecDlgSkin::Teachtool_Ruler, &SecDlgSkin::Teachtool_Protractor,
                                 &SecDlgSkin::Teachtool_30Tricorn, &SecDlgSkin::Teachtool_45Tricorn,
                                 &SecDlgSkin::Teachtool_Compasses}))
{
    rows = 5;
}

void SecDlg_Teachtool::ShowAt(int left, int top, int right, int bottom)
{
    SelectTool(currentTool);
    A_Dlg::ShowAt(left, top, right, bottom);
}

void SecDlg_Teachtool::SelectTool(int tool)
{
    // An out-of-range number leaves the current tool unchanged and sends nothing.
    if (tool < 1 || tool > static_cast<int>(entries.size()))
        return;
    MarkEntry(entries.data(), entries.size(), tool);
    currentTool = tool;
    // Tools count from 1, so tool 3 sends Ruler + 2.
    Send(code_, panel_item::Ruler + tool - 1);
}
