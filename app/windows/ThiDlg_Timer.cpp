/*
 * Builds the classroom timer's window, feeds its buttons and number fields into a TimerCount and
 * paints the result as large digits. Clicks, edits and ticks change the count first and then go
 * through Schedule and Refresh, so the tick timer and the picture follow the new state. The tick
 * carries no time of its own: TimerCount reads the clock, and a late tick only delays a repaint.
 */
#include "ThiDlg_Timer.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "DialogUnits.h"
#include "UpDown.h"
#include "WindowNotice.h"

namespace {
template <typename W> W* Place(W* w, int x, int y, int cx, int cy)
{
    w->setGeometry(dlu::Rect(x, y, cx, cy));
    return w;
}
} // namespace

ThiDlg_Timer::ThiDlg_Timer(QWidget* parent, TimerCount::Now now)
    : ThiDlg_Frame(parent, QStringLiteral("计时器"), 310, 176, false, false), count_(std::move(now))
{
    down_ = Place(new QRadioButton(QStringLiteral("倒计时"), this), 29, 156, 38, 12);
    // Four units wider than the template: the desktop's radio mark is wider.
    up_ = Place(new QRadioButton(QStringLiteral("正计时"), this), 71, 156, 38, 12);
    auto* group = new QButtonGroup(this);
    group->addButton(down_, 14062);
    group->addButton(up_, 14063);
    down_->setChecked(true);
    Place(new QLabel(QStringLiteral("分:"), this), 110, 155, 9, 14);
    Place(new QLabel(QStringLiteral("秒:"), this), 158, 155, 9, 14);
    // Each field's arrows sit inside its right end.
    const int fieldLeft[2] = {120, 168};
    for (int i = 0; i < 2; ++i) {
        fields_[i] = Place(new QLineEdit(QStringLiteral("0"), this), fieldLeft[i], 155, 19, 14);
        spins_[i] = Place(new UpDown(fields_[i], 0, 59, this), fieldLeft[i] + 19, 155, 12, 14);
        // Connected after the field got its "0", so building the window does not run the handler.
        // The arrows write into the field, so a step takes the same path as typing.
        connect(fields_[i], &QLineEdit::textChanged, this, [this, i]() { OnFieldChanged(i); });
    }
    start_ = Place(new QPushButton(QStringLiteral("开始"), this), 206, 155, 30, 14);
    stop_ = Place(new QPushButton(QStringLiteral("停止"), this), 238, 155, 30, 14);
    for (QPushButton* b : {start_, stop_})
        b->setAutoDefault(false);
    connect(start_, &QPushButton::clicked, this, [this]() { OnStart(); });
    connect(stop_, &QPushButton::clicked, this, [this]() { OnStop(); });
    // A click on either mode drops the current count, even if that mode was already chosen.
    connect(down_, &QAbstractButton::clicked, this, [this]() { OnStop(); });
    connect(up_, &QAbstractButton::clicked, this, [this]() { OnStop(); });
    tick_.setSingleShot(true);
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, [this]() { OnTick(); });
}

COLORREF ThiDlg_Timer::StateColor(TimerCount::State s)
{
    // Indexed by TimerCount::State, so the order must follow that enum. COLORREF holds red in its
    // low byte: 0x0000FF is red for a paused count, 0x008080 dark yellow for a finished one.
    static const COLORREF kColors[] = {0x00FF00, 0x0000FF, 0x808080, 0x008080};
    return kColors[s];
}

QString ThiDlg_Timer::TimeText() const
{
    return TimerCount::Format(count_.Shown(up_->isChecked(), values_[0] * 60 + values_[1]));
}

QRect ThiDlg_Timer::DisplayRect() const
{
    QRect r = dlu::Rect(2, 10, 306, 138);
    // setTop keeps the bottom edge: 10 units give y 16 and 138 give 224 pixels, so the last row
    // stays 239 and the height becomes 217.
    r.setTop(23);
    return r;
}

void ThiDlg_Timer::Refresh()
{
    static const char* const kCaptions[] = {"暂停", "继续", "开始", "开始"};
    start_->setText(QString::fromUtf8(kCaptions[count_.state()]));
    update(DisplayRect());
}

void ThiDlg_Timer::Schedule()
{
    // One shot, armed anew from the clock after each tick so that delays do not add up. With 3400
    // ms counted it waits 602 ms; the 2 extra put the tick just past the second's change.
    if (count_.state() == TimerCount::Running)
        tick_.start(count_.MsToNextSecond() + 2);
    else
        tick_.stop();
}

void ThiDlg_Timer::OnStart()
{
    // The fields hold checked values: a change that fails is undone at once.
    const int seconds = values_[0] * 60 + values_[1];
    if (seconds == 0)
        return;
    count_.Toggle(seconds);
    Schedule();
    Refresh();
}

void ThiDlg_Timer::OnStop()
{
    count_.Stop();
    Schedule();
    Refresh();
}

// The 1-second timer only looks at the clock and repaints.
void ThiDlg_Timer::OnTick()
{
    // Poll comes first: once it has moved the count to finished, Schedule stops the timer instead
    // of arming it again.
    count_.Poll();
    Schedule();
    Refresh();
}

void ThiDlg_Timer::OnFieldChanged(int field)
{
    if (restoring_ || !isVisible())
        return;
    // An edit ends the current count, even an edit that is refused below.
    OnStop();
    const QString text = fields_[field]->text();
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && v >= 0 && v <= 59 && text == QString::number(v)) {
        values_[field] = v;
        Refresh();
        return;
    }
    if (!ok)
        window_notice::Show(this, QStringLiteral("请输入一个整数。"));
    else if (v < 0 || v > 59)
        window_notice::Show(this, QStringLiteral("请输入一个 0 至 59 之间的整数。"));
    // A leading zero or blanks are undone without a message.
    restoring_ = true;
    // setText emits textChanged at once; restoring_ keeps that nested call from checking the field
    // again.
    fields_[field]->setText(QString::number(values_[field]));
    restoring_ = false;
    Refresh();
}

void ThiDlg_Timer::paintEvent(QPaintEvent* e)
{
    ThiDlg_Frame::paintEvent(e);
    const QRect r = DisplayRect();
    QImage pic(r.size(), QImage::Format_RGB32);
    pic.fill(Qt::black);
    QPainter p(&pic);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setPixelSize(std::max(1, r.height() * 4 / 5));
    f.setWeight(QFont::ExtraBold);
    p.setFont(f);
    p.setPen(ColorOf(StateColor(count_.state())));
    const QString text = TimeText();
    // Characters (r.width / 9.5) wide: the text is stretched to that width.
    const QFontMetricsF fm(f);
    const double want = text.size() * (r.width() / 9.5);
    const double have = fm.horizontalAdvance(text);
    p.translate(15, (r.height() - fm.height()) / 2 + fm.ascent());
    if (have > 0)
        p.scale(want / have, 1.0);
    p.drawText(QPointF(0, 0), text);
    p.end();
    QPainter w(this);
    w.drawImage(r.topLeft(), pic);
    // Shown is emitted when the text changes, not on repaints with the same text.
    if (text != lastShown_) {
        lastShown_ = text;
        emit Shown(text);
    }
}
