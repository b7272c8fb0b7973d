#pragma once
#include "ColumnPanel.h"

// The move panel: select, pan the page, cut an area out. Every opening
// switches the board to select first.
class SecDlg_Move : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_Move(QWidget* parent = nullptr);

    void ShowAt(int left, int top, int right, int bottom) override;
};
