#pragma once
#include <QDialog>

// "关于 tav": the program's icon, its name and version, and an OK button.
class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
