#pragma once
#include <QSize>

class QPainter;
class QWidget;

// Draws the 1-pixel light-grey frame around its owner's client area.
class FrameDlg {
public:
    explicit FrameDlg(QWidget* owner) : frameOwner_(owner) {}
    void DrawFrame(QPainter& p) const;
    static void DrawFrame(QPainter& p, QSize client);

private:
    QWidget* frameOwner_;
};
