/*
 * Steps the number in a line edit on clicks at two painted arrows or on the Up and Down keys,
 * which it catches through an event filter on that edit. Both ways end in Step, and the number is
 * kept nowhere but in the edit's text.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

UpDown::UpDown(QLineEdit* buddy, int lower, int upper, QWidget* parent)
    : QWidget(parent), buddy_(buddy), lower_(lower), upper_(upper)
{
    buddy_->installEventFilter(this);
}

void UpDown::Step(int step)
{
    bool ok = false;
    const int v = buddy_->text().toInt(&ok);
    const int next = std::clamp(ok ? v + step : lower_, lower_, upper_);
    // With a range of 0 to 59, 59 plus 1 stays 59 and nothing is written, so no textChanged
    // follows. Text that is no number becomes the lower bound.
    if (!ok || next != v)
        buddy_->setText(QString::number(next));
}

bool UpDown::eventFilter(QObject* o, QEvent* e)
{
    if (o == buddy_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? 1 : -1);
            // Swallowed, so the edit does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void UpDown::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Step(e->position().y() < height() / 2.0 ? 1 : -1);
}

void UpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), palette().button());
    p.setPen(palette().mid().color());
    p.drawRect(0, 0, w - 1, h - 1);
    p.drawLine(0, h / 2, w, h / 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().buttonText());
    const double cx = w / 2.0;
    // Half the arrow's base, at least 2 pixels: a width of 18 gives 4.5.
    const double a = std::max(2.0, w / 4.0);
    QPainterPath up;
    up.moveTo(cx - a, h / 4.0 + a / 2);
    up.lineTo(cx + a, h / 4.0 + a / 2);
    up.lineTo(cx, h / 4.0 - a / 2);
    p.drawPath(up);
    QPainterPath down;
    down.moveTo(cx - a, 3 * h / 4.0 - a / 2);
    down.lineTo(cx + a, 3 * h / 4.0 - a / 2);
    down.lineTo(cx, 3 * h / 4.0 + a / 2);
    p.drawPath(down);
}
