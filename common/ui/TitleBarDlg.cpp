/*
 * Paints the dialog's background, frame and title strip by hand, and swallows the keys that would
 * otherwise end a QDialog.
 */
#include "TitleBarDlg.h"

#include <QKeyEvent>
#include <QPainter>

#include "A_Dlg.h"

TitleBarDlg::TitleBarDlg(QString title, Qt::WindowFlags flags)
    : DragStripDlg(nullptr), FrameDlg(this), title_(std::move(title))
{
    setWindowFlags(flags);
    // The parameter has been moved from by now, so the member is read.
    setWindowTitle(title_);
}

void TitleBarDlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    p.fillRect(rect(), QColor(0xF0, 0xF0, 0xF0));
    DrawFrame(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x14, 0x14, 0x14), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The outline covers rows 0 to 22; the dark fill below stays inside it, on rows 1 to 20.
    p.drawRect(0, 0, w - 1, 22);
    p.fillRect(1, 1, w - 3, 20, QColor(0x32, 0x32, 0x32));
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(QColor(0xDC, 0xDC, 0xDC));
    p.drawText(5, 5 + QFontMetrics(f).ascent(), title_);
}

void TitleBarDlg::keyPressEvent(QKeyEvent* e)
{
    if (IsDialogEndKey(e->key())) {
        // QDialog would reject on Esc and press the default button on Enter, so these keys stop
        // here.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
