#pragma once
#include "ColumnPanel.h"

// The slide-show pen panel: the show's pen and highlighter.
class SecDlg_PPT_Pen : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_PPT_Pen(QWidget* parent = nullptr);
};
