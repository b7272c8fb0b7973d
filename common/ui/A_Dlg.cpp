/*
 * Places a frameless tool panel by its anchor rectangle, paints the frame and swallows the keys
 * through which QDialog would close it.
 */
#include "A_Dlg.h"

#include <QKeyEvent>
#include <QPainter>

bool IsDialogEndKey(int key)
{
    return key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
}

A_Dlg::A_Dlg(QWidget* parent) : QDialog(parent), VerDlg(this), FrameDlg(this)
{
    // A tool window of the toolbar: kept above it, no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowOpacity(kOpacity);
    setAutoFillBackground(true);
}

void A_Dlg::ShowAt(int left, int top, int right, int bottom)
{
    // Place() takes no arguments, so the anchor has to be stored before it runs.
    anchor = RECT{left, top, right, bottom};
    Place();
    show();
}

void A_Dlg::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawFrame(p);
}

void A_Dlg::keyPressEvent(QKeyEvent* e)
{
    if (IsDialogEndKey(e->key())) {
        // Accepted without reaching QDialog, whose handler would reject on Esc and click the
        // default button on Enter.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
