#pragma once
#include "ColumnPanel.h"

// The menu panel: settings, help, feedback.
class SecDlg_Menu : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_Menu(QWidget* parent = nullptr);
};
