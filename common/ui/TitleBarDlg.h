#pragma once
#include <QString>

#include "DragStripDlg.h"
#include "FrameDlg.h"

// A frameless dialog with a painted title bar: a light client area in a
// light-grey frame, a dark strip along the top with the title, dragging by
// the strip. Esc and Enter do not end it.
class TitleBarDlg : public DragStripDlg, public FrameDlg {
    Q_OBJECT
public:
    TitleBarDlg(QString title, Qt::WindowFlags flags);

    const QString& Title() const { return title_; }
    // Rows 0 to 20 of the client area start a drag.
    static bool InTitleBar(int y) { return y >= 0 && y <= 20; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool InDragStrip(QPoint pt) const override { return InTitleBar(pt.y()) && pt.x() >= 0 && pt.x() < width(); }

    QString title_;
};
