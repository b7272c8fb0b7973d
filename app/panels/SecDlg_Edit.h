#pragma once
#include "ColumnPanel.h"

// The editing panel: one entry per editing tool. The scale entry (id 8) is
// made but stays hidden, without leaving a gap.
class SecDlg_Edit : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_Edit(QWidget* parent = nullptr);
};
