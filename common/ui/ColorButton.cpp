/*
 * Implements two colour choosers: a swatch showing one set colour, and a stretched picture from
 * which a click takes the colour of a pixel. The swatch's setters only store state and ask for a
 * repaint. The picker writes `picked` before the base class emits clicked, so a connected slot can
 * read the new colour at once.
 */
#include "ColorButton.h"

#include <QMouseEvent>
#include <QPainter>

ColorButton::ColorButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void ColorButton::SetColor(COLORREF color)
{
    color_ = color;
    hasColor_ = true;
    update();
}

void ColorButton::SetSelected(bool selected)
{
    // Setting the state it already has causes no repaint.
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    ++paints_;
    QPainter p(this);
    const QRect r = rect();
    if (hasColor_)
        p.fillRect(r, QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)));
    // Outlines through the outer pixel rows and columns (right - 1, bottom - 1).
    p.setBrush(Qt::NoBrush);
    if (selected_) {
        // In a 20 by 20 button the black outline runs through pixels 0 and 19, the white one
        // through 1 and 18.
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    } else {
        p.setPen(QPen(QColor(0xD3, 0xD3, 0xD3), 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

PaletteButton::PaletteButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

bool PaletteButton::SetImage(QString path)
{
    // The old picture goes first, so a failed load leaves the button invalid rather than with the
    // former palette.
    picture_ = QImage();
    valid_ = false;
    QImage loaded(path);
    if (loaded.isNull())
        return false;
    picture_ = loaded.convertToFormat(QImage::Format_RGB32);
    valid_ = true;
    update();
    return true;
}

std::optional<COLORREF> PaletteButton::PickAt(const QImage& picture, QSize control, QPoint point)
{
    if (picture.isNull() || control.isEmpty())
        return std::nullopt;
    if (point.x() < 0 || point.y() < 0 || point.x() >= control.width() || point.y() >= control.height())
        return std::nullopt;
    // Multiplied before dividing, in 64 bits against overflow: x = 199 in a control 200 wide over
    // a picture 100 wide gives 19900 / 200 = 99, the last column.
    const int x = static_cast<int>(static_cast<long long>(point.x()) * picture.width() / control.width());
    const int y = static_cast<int>(static_cast<long long>(point.y()) * picture.height() / control.height());
    if (!picture.valid(x, y))
        return std::nullopt;
    const QRgb c = picture.pixel(x, y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void PaletteButton::paintEvent(QPaintEvent*)
{
    if (!valid_)
        return;
    QPainter p(this);
    p.drawImage(rect(), picture_);
}

void PaletteButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        const auto color = valid_ ? PickAt(picture_, size(), e->position().toPoint()) : std::nullopt;
        // The base handler would emit clicked, so it is bypassed; setDown(false) then has to end
        // the pressed look in its place. Releasing outside the button ends here too, as PickAt
        // finds no colour there.
        if (!color) {
            setDown(false);
            e->accept();
            return;
        }
        picked = *color;
    }
    QAbstractButton::mouseReleaseEvent(e);
}
