#pragma once
#include "B_Dlg.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

// Modal editor of three recording options: record the toolbar too, frame
// rate (5 to 25) and zoom time (1 to 5 s). It edits the values it is given
// and hands them back; the close button is the only way out. Each
// "恢复默认值" puts its row back to the option's default (10 frames per
// second, zoom time 2 s).
class ThiDlg_Record_Set : public B_Dlg {
    Q_OBJECT
public:
    ThiDlg_Record_Set(bool main, int fps, int zoom);

    bool main;
    int fps;
    int zoom;
    QSpinBox* FpsBox() const { return fpsBox_; }
    QSpinBox* ZoomBox() const { return zoomBox_; }
    QCheckBox* MainBox() const { return mainBox_; }
    QPushButton* FpsDefault() const { return fpsDefault_; }
    QPushButton* ZoomDefault() const { return zoomDefault_; }
    void CloseDlg() override;

private:
    QCheckBox* mainBox_ = nullptr;
    QSpinBox* fpsBox_ = nullptr;
    QSpinBox* zoomBox_ = nullptr;
    QPushButton* fpsDefault_ = nullptr;
    QPushButton* zoomDefault_ = nullptr;
};
