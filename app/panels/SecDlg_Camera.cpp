/*
 * Supplies two camera pictures; their order matches the Camera items, since ColumnPanel sends the
 * index.
 */
#include "SecDlg_Camera.h"

SecDlg_Camera::SecDlg_Camera(QWidget* parent)
    : ColumnPanel(parent, panel_code::Camera, PanelPictures({&SecDlgSkin::Camera_Camera, &SecDlgSkin::Camera_Gpy}))
{
}
