#pragma once
#include "ThiDlg_Frame.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

// The settings window: how the toolbar minimises ("tray"), the update check
// at start ("update") and the actions of the tablet's custom keys A to D
// ("CustomKey1" to "CustomKey4"), all in section "tav" of set.ini. It reads
// them once, at creation; each change is written at once. A write that
// fails is reported and the control shows the stored value again.
class ThiDlg_Set : public ThiDlg_Frame {
    Q_OBJECT
public:
    explicit ThiDlg_Set(QWidget* parent = nullptr);

    static constexpr int kKeyBoxes = 4;
    QRadioButton* IconButton() const { return icon_; }
    QRadioButton* TrayButton() const { return tray_; }
    QCheckBox* UpdateBox() const { return update_; }
    QComboBox* KeyBox(int n) const { return keys_[n]; }

    // The control actions, as the clicks and selections run them.
    void OnTrayChoice(int value);
    void OnUpdateClicked();
    void OnKeyChosen(int n);

private:
    void ShowTray(int value);
    void ShowKey(int n, const QString& stored);

    QRadioButton* icon_;
    QRadioButton* tray_;
    QCheckBox* update_;
    QComboBox* keys_[kKeyBoxes];
};
