/*
 * Fills a column with eleven editing entries, whose indexes are what the base class sends, and
 * hides one of them.
 */
#include "SecDlg_Edit.h"

#include "ImgButton.h"

SecDlg_Edit::SecDlg_Edit(QWidget* parent)
    : ColumnPanel(parent, panel_code::Edit,
                  PanelPictures({&SecDlgSkin::Edit_Cover, &SecDlgSkin::Edit_Reaudio, &SecDlgSkin::Edit_Delete,
                                 &SecDlgSkin::Edit_Cut, &SecDlgSkin::Edit_Merge, &SecDlgSkin::Edit_Water,
                                 &SecDlgSkin::Edit_Audiozoom, &SecDlgSkin::Edit_Scale, &SecDlgSkin::Edit_Font,
                                 &SecDlgSkin::Edit_Noise, &SecDlgSkin::Edit_Transcode}))
{
    rows = 10;
    Entry(8)->hide();
    // The base constructor stacked all eleven entries, so they are stacked again to close the gap.
    Stack();
}
