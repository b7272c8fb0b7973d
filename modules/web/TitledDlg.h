#pragma once
#include <QDialog>
#include <QImage>

#include "MoveDlg.h"

class ImgButton;
class QPainter;

// A frameless dialog with a title strip of its own: the strip's picture
// (a dark band without one) and the title text, a close button at its
// right, and dragging by the strip.
class TitledDlg : public QDialog, public MoveDlg {
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 22;
    TitledDlg(QWidget* parent, const QString& title);

protected:
    // Loads the strip's picture and makes the close button.
    void MakeTitle(int closeId);
    ImgButton* CloseButton() const { return close_; }
    // Puts the close button at the strip's right; false when it has no picture.
    bool PlaceClose();
    void PaintTitle(QPainter& p);

    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QString text_;
    QImage title_;
    ImgButton* close_ = nullptr;
};
