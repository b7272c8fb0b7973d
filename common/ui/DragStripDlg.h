#pragma once
#include <QDialog>
#include <QPoint>

#include "MoveDlg.h"

// A borderless dialog that the left button moves when pressed on its drag
// strip; the subclass says where the strip lies.
class DragStripDlg : public QDialog, public MoveDlg {
    Q_OBJECT
public:
    explicit DragStripDlg(QWidget* parent = nullptr) : QDialog(parent), MoveDlg(this) {}

protected:
    // Whether a press at pt (client pixels) starts a drag.
    virtual bool InDragStrip(QPoint pt) const = 0;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};
