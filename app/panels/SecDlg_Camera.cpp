#include "SecDlg_Camera.h"

SecDlg_Camera::SecDlg_Camera(QWidget* parent)
    : ColumnPanel(parent, 9, PanelPictures({&SecDlgSkin::Camera_Camera, &SecDlgSkin::Camera_Gpy}))
{
}
