#pragma once
#include <QDialog>
#include <QImage>
#include <QString>

#include "WinTypes.h"

class ModuleFacade;

// Full-screen selection over a frozen copy of the screen: the user drags out
// a rectangle and confirms, cancels or (mode 1) saves it. Mode 0 picks the
// recording or zoom area, mode 1 is the region screenshot. A confirmed or
// saved selection is written as a JPEG into the media folder's 截屏 folder and
// becomes the board's paste picture. Esc cancels.
class ThiDlg_Screenshot : public QDialog {
    Q_OBJECT
public:
    explicit ThiDlg_Screenshot(ModuleFacade& modules);

    enum Result { Confirmed = 0, Cancelled = 1, SaveChosen = 2 };
    int mode = 0;
    int result = Cancelled;
    RECT selection{};
    bool hasSelection = false;
    QString savedPath;
    QImage screen;

    // Ends the dialog as the buttons do: 0 confirm, 1 cancel, 2 save. A
    // confirm or save without a selection cancels.
    void Finish(int choice);
    void SaveScreenshot();

    // The selection after the button is released: even sizes, at least 80
    // pixels (81 where the start coordinate is odd).
    static RECT FinishSelection(RECT r);
    // Confirm, cancel and save buttons (k = 0, 1, 2) under the selection.
    static RECT ButtonRect(const RECT& sel, int k, int screenHeight);
    static QString MediaShotDir();

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    ModuleFacade& modules_;
    int HitTest(QPoint p) const;
    bool selecting_ = false;
    bool showButtons_ = false;
    QPoint anchor_;
};

// The whole screen as a JPEG in the media folder's 截屏 folder; the path, or
// an empty text when it could not be written.
QString SaveFullScreenShot();
