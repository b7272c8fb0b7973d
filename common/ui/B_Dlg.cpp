#include "B_Dlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "A_Dlg.h"
#include "ImgButton.h"

B_Dlg::B_Dlg(QWidget*, QString title) : QDialog(nullptr), FrameDlg(this), MoveDlg(this), title_(std::move(title))
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(title_);
}

void B_Dlg::ShowCloseButton(QString path)
{
    if (closeCreated_)
        return;
    closeCreated_ = true;
    closeButton_ = new ImgButton(this, kCloseId);
    closeButton_->SetImages(std::move(path), {}, {});
    const QSize s = closeButton_->Image().size();
    closeButton_->setGeometry(width() - s.width() - 5, 3, s.width(), s.height());
    closeButton_->show();
    connect(closeButton_, &QAbstractButton::clicked, this, [this]() { CloseDlg(); });
}

void B_Dlg::MoveWindow(int x, int y, int w, int h, bool repaint)
{
    setGeometry(x, y, w, h);
    if (closeButton_) {
        const QSize s = closeButton_->Image().size();
        closeButton_->setGeometry(w - s.width() - 7, 3, s.width(), s.height());
    }
    if (repaint)
        update();
}

void B_Dlg::CloseDlg()
{
    close();
}

void B_Dlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xBF, 0xBF, 0xBF), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(QPen(QColor(0x14, 0x14, 0x14), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawRect(0, 0, w - 1, 22);
    p.fillRect(1, 1, w - 3, 20, QColor(0x32, 0x32, 0x32));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(0xDC, 0xDC, 0xDC));
    p.drawText(5, 5 + QFontMetrics(f).ascent(), title_);
}

void B_Dlg::keyPressEvent(QKeyEvent* e)
{
    if (IsDialogEndKey(e->key())) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void B_Dlg::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton && InTitleBar(pt.y()) && pt.x() >= 0 && pt.x() < width())
        OnLButtonDown(pt.x(), pt.y());
    QDialog::mousePressEvent(e);
}

void B_Dlg::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    OnMouseMove(pt.x(), pt.y());
    QDialog::mouseMoveEvent(e);
}

void B_Dlg::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (e->button() == Qt::LeftButton)
        OnLButtonUp(pt.x(), pt.y());
    QDialog::mouseReleaseEvent(e);
}
