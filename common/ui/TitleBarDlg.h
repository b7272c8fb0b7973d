#pragma once
#include <QDialog>
#include <QString>

#include "FrameDlg.h"
#include "MoveDlg.h"

// A frameless dialog with a painted title bar: a light client area in a
// light-grey frame, a dark strip along the top with the title, dragging by
// the strip. Esc and Enter do not end it.
class TitleBarDlg : public QDialog, public FrameDlg, public MoveDlg {
    Q_OBJECT
public:
    TitleBarDlg(QString title, Qt::WindowFlags flags);

    const QString& Title() const { return title_; }
    // Rows 0 to 20 of the client area start a drag.
    static bool InTitleBar(int y) { return y >= 0 && y <= 20; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    QString title_;
};
