#pragma once
#include "ColumnPanel.h"

// The camera panel: one more camera window, or the document camera.
class SecDlg_Camera : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_Camera(QWidget* parent = nullptr);
};
