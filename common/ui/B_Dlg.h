#pragma once
#include <QDialog>

#include "FrameDlg.h"
#include "MoveDlg.h"

class ImgButton;

// Base of the framed popups: a dark painted title bar with the title, a close
// button at its right end, dragging by the title bar, a light frame. They have
// no parent, so they stay on top to never open behind the toolbar.
class B_Dlg : public QDialog, public FrameDlg, public MoveDlg {
    Q_OBJECT
public:
    B_Dlg(QWidget* parent, QString title);

    void ShowCloseButton(QString path);
    void MoveWindow(int x, int y, int width, int height, bool repaint = true);
    virtual void CloseDlg();

    ImgButton* CloseButton() const { return closeButton_; }
    const QString& Title() const { return title_; }
    static constexpr int kCloseId = 1001;
    // Rows 0 to 20 of the client area start a drag.
    static bool InTitleBar(int y) { return y >= 0 && y <= 20; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    QString title_;

private:
    ImgButton* closeButton_ = nullptr;
    bool closeCreated_ = false;
};
