#pragma once
#include "ColumnPanel.h"

// The teaching-tool panel: ruler, protractor, two set squares, compasses.
// It marks the chosen tool and sends it again at every opening.
class SecDlg_Teachtool : public ColumnPanel {
    Q_OBJECT
public:
    explicit SecDlg_Teachtool(QWidget* parent = nullptr);

    void ShowAt(int left, int top, int right, int bottom) override;
    void SelectTool(int tool);

    // 1 to 5.
    int currentTool = 1;

protected:
    void OnEntry(int id) override { SelectTool(id); }
};
