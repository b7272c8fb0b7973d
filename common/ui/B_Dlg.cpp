/*
 * Gives the title bar popup a close button on demand and puts it back at the right end whenever
 * MoveWindow changes the size.
 */
#include "B_Dlg.h"

#include "ImgButton.h"

B_Dlg::B_Dlg(QWidget*, QString title)
    : TitleBarDlg(std::move(title), Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
}

void B_Dlg::ShowCloseButton(QString path)
{
    // Later calls change nothing, not even the picture: the first path stays.
    if (closeCreated_)
        return;
    closeCreated_ = true;
    closeButton_ = new ImgButton(this, kCloseId);
    closeButton_->SetImages(std::move(path), {}, {});
    // The button takes the size of its picture, so SetImages has to come first.
    const QSize s = closeButton_->Image().size();
    closeButton_->setGeometry(width() - s.width() - 5, 3, s.width(), s.height());
    closeButton_->show();
    connect(closeButton_, &QAbstractButton::clicked, this, [this]() { CloseDlg(); });
}

void B_Dlg::MoveWindow(int x, int y, int w, int h, bool repaint)
{
    setGeometry(x, y, w, h);
    // Null until ShowCloseButton was called; the popup may be moved before that.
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
