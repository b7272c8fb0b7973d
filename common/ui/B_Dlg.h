#pragma once
#include "TitleBarDlg.h"

class ImgButton;

// Base of the framed popups: the painted title bar with a close button at its
// right end. They have no parent, so they stay on top to never open behind
// the toolbar.
class B_Dlg : public TitleBarDlg {
    Q_OBJECT
public:
    B_Dlg(QWidget* parent, QString title);

    void ShowCloseButton(QString path);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    virtual void CloseDlg();

    ImgButton* CloseButton() const { return closeButton_; }
    static constexpr int kCloseId = 1001;

private:
    ImgButton* closeButton_ = nullptr;
    bool closeCreated_ = false;
};
