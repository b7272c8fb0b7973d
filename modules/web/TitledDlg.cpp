/*
 * Gives a dialog its own title strip, close button and dragging. A derived class calls MakeTitle
 * once before the window is shown, PlaceClose when the size changes and PaintTitle from its own
 * paint event. The mouse handlers translate positions for MoveDlg, which does the moving.
 */
#include "TitledDlg.h"

#include <QMouseEvent>
#include <QPainter>

#include "ImgButton.h"
#include "WebGlobals.h"

TitledDlg::TitledDlg(QWidget* parent, const QString& title) : QDialog(parent), MoveDlg(this), text_(title)
{
    setWindowTitle(title);
}

void TitledDlg::MakeTitle(int closeId)
{
    title_.load(web_globals::SkinPath("ThiDlg/title.bmp"));
    close_ = new ImgButton(this, closeId);
    close_->SetImage(web_globals::SkinPath("ThiDlg/close.bmp"));
    connect(close_, &ImgButton::clicked, this, &QDialog::close);
}

bool TitledDlg::PlaceClose()
{
    // The button has to exist already. Without a picture its geometry stays as the derived class
    // set it.
    const QImage& image = close_->Image();
    if (image.isNull())
        return false;
    close_->setGeometry(width() - image.width(), 0, image.width(), image.height());
    return true;
}

void TitledDlg::PaintTitle(QPainter& p)
{
    const QRect strip(0, 0, width(), kTitleHeight);
    if (!title_.isNull())
        p.drawImage(strip, title_);
    else
        p.fillRect(strip, QColor(60, 60, 60));
    QFont f = font();
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(230, 230, 230));
    p.drawText(QRect(10, 0, width() - 10, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void TitledDlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    QRect strip(0, 0, width(), title_.isNull() ? kTitleHeight : title_.height());
    // Leaves the button's columns out of the drag area. At a width of 440 with a 40-pixel picture
    // the strip ends at 399, and the button begins at 400.
    if (!close_->Image().isNull())
        strip.setRight(strip.right() - close_->Image().width());
    if (e->button() == Qt::LeftButton && strip.contains(pos) && IsMovable())
        MoveDlg::OnLButtonDown(pos.x(), pos.y());
}

void TitledDlg::mouseMoveEvent(QMouseEvent* e)
{
    // Each move is passed on, even when the press did not start a drag; this class keeps no drag
    // state of its own.
    MoveDlg::OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void TitledDlg::mouseReleaseEvent(QMouseEvent* e)
{
    MoveDlg::OnLButtonUp(e->position().toPoint().x(), e->position().toPoint().y());
}
