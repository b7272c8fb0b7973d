#pragma once
#include "ColumnPanel.h"

// The slide-show eraser panel: the show's eraser, and erase all its ink.
class SecDlg_PPT_Eraser : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_PPT_Eraser(QWidget* parent = nullptr);

protected:
    // The eraser and erase-all items of the slide-show pen code.
    void OnEntry(int id) override { Send(code_, panel_item::ShowEraser + id - firstId_); }
};
