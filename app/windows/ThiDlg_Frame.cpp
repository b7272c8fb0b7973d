/*
 * Sets up and paints the common window frame that the help and settings windows derive from. The
 * constructor fixes the size, loads the skin pictures, then places the close button and centres
 * the window, both of which depend on the steps before. DragArea tells the base class where a drag
 * may start.
 */
#include "ThiDlg_Frame.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "DialogUnits.h"
#include "ImgButton.h"
#include "Skin.h"

ThiDlg_Frame::ThiDlg_Frame(QWidget* parent, QString title, int templateWidth, int templateHeight,
                           bool backgroundPicture, bool noActivate)
    : DragStripDlg(parent), title_(std::move(title))
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    if (noActivate)
        flags |= Qt::WindowDoesNotAcceptFocus;
    setWindowFlags(flags);
    setWindowTitle(title_);
    setWindowOpacity(kOpacity);
    setFixedSize(dlu::Size(templateWidth, templateHeight));
    if (pThiDlgSkin) {
        if (backgroundPicture)
            background_.load(pThiDlgSkin->bg);
        titleStrip_.load(pThiDlgSkin->title);
    }
    close_ = new ImgButton(this, kCloseId);
    if (pThiDlgSkin)
        close_->SetImages(pThiDlgSkin->close, {}, {});
    // Connected directly: the id does not fit a 16-bit command.
    connect(close_, &QAbstractButton::clicked, this, [this]() { close(); });
    // The button takes the size of its picture, so this has to follow SetImages.
    PlaceCloseButton();
    CentreOnScreen();
}

void ThiDlg_Frame::CentreOnScreen()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect g = s->geometry();
    // The screen's own origin is added, as it need not be (0, 0). A window 600 wide on a screen
    // 1920 wide starts 660 pixels from its left side.
    move(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 2);
}

QRect ThiDlg_Frame::DragArea() const
{
    // The close button's width is left out so that a press on it does not start a drag. The height
    // is that of the strip picture; without one the area is empty.
    const int cut = close_->Image().isNull() ? 0 : close_->width();
    return QRect(0, 0, width() - cut, titleStrip_.height());
}

void ThiDlg_Frame::PlaceCloseButton()
{
    const QSize s = close_->Image().size();
    close_->setGeometry(width() - s.width(), 0, s.width(), s.height());
}

void ThiDlg_Frame::resizeEvent(QResizeEvent* e)
{
    PlaceCloseButton();
    QDialog::resizeEvent(e);
}

void ThiDlg_Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    if (!background_.isNull())
        p.drawImage(rect(), background_);
    else
        p.fillRect(rect(), palette().window());
    // The 6-pixel pen is centred on the window's border, so about half its width shows. The top
    // gets no line, and the title strip is drawn afterwards over the upper ends of the side lines.
    p.setPen(QPen(ColorOf(0xC8C8C8), 6));
    p.drawLine(0, 0, 0, h);
    p.drawLine(0, h, w, h);
    p.drawLine(w, h, w, 0);
    if (!titleStrip_.isNull())
        p.drawImage(QRect(0, 0, w, kTitleHeight), titleStrip_);
    QFont f = font();
    f.setPixelSize(14);
    f.setBold(false);
    p.setFont(f);
    p.setPen(ColorOf(0xE6E6E6));
    p.drawText(QRect(10, 0, w - 10, kTitleHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}
