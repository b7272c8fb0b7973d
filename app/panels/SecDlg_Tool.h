#pragma once
#include "ColumnPanel.h"

// The tool panel: region and full-screen shots, timer, calculator, spotlight, curtain.
class SecDlg_Tool : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_Tool(QWidget* parent = nullptr);
};
