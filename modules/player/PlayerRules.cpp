/*
 * Holds the players' decisions that need no window: which player takes a file, the time text,
 * mouse zones, resizing, and the seek bar and volume values. A zone code from HitCode at the press
 * selects which edges ResizedRect moves. Dragging the seek bar turns a pixel into a value and then
 * goes through SetValue, like any other change.
 */
#include "PlayerRules.h"

#include <algorithm>

namespace player {

Kind KindForPath(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // Without a dot the whole text counts as the extension, so "mp4" alone is a video.
    const QString ext = (dot < 0 ? path : path.mid(dot + 1)).toLower();
    if (ext == QLatin1String("mp4") || ext == QLatin1String("avi"))
        return Kind::Video;
    if (ext == QLatin1String("swf") || ext == QLatin1String("flv"))
        return Kind::Flash;
    return Kind::None;
}

QString TimeText(std::int64_t timeMs, std::int64_t lengthMs)
{
    auto hms = [](std::int64_t ms) {
        // Negative times show as zero and hours wrap at 24: 90061000 ms gives 01:01:01.
        const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
        return QString::asprintf("%02d:%02d:%02d", static_cast<int>(s / 3600 % 24), static_cast<int>(s / 60 % 60),
                                 static_cast<int>(s % 60));
    };
    return QLatin1Char('[') + hms(timeMs) + QLatin1Char('/') + hms(lengthMs) + QLatin1Char(']');
}

QString StoppedTimeText(const QString& current)
{
    // The last ten characters are the slash, the length and the bracket, such as "/00:03:20]".
    return QStringLiteral("[00:00:00") + current.right(10);
}

int HitCode(QPoint p, QSize client, const QRect& seekRect)
{
    // The seek bar's rectangle keeps the Windows sense: right and bottom
    // excluded.
    if (p.x() >= seekRect.left() && p.x() < seekRect.left() + seekRect.width() && p.y() >= seekRect.top() &&
        p.y() < seekRect.top() + seekRect.height())
        return kHitSeek;
    if (p.y() < 30)
        return kHitBody;
    const bool left = p.x() < 15;
    const bool right = p.x() > client.width() - 15;
    const bool bottom = p.y() > client.height() - 15;
    // Corners are tested before edges, or a corner would count as plain left or right.
    if (bottom && left)
        return kHitBottomLeft;
    if (bottom && right)
        return kHitBottomRight;
    if (left)
        return kHitLeft;
    if (right)
        return kHitRight;
    if (bottom)
        return kHitBottom;
    return kHitBody;
}

QRect ResizedRect(int code, const QRect& atPress, int dx, int dy, QSize minimum)
{
    // Right and bottom are exclusive edges here; QRect::right() would be one less.
    int l = atPress.left(), t = atPress.top(), r = atPress.left() + atPress.width(),
        b = atPress.top() + atPress.height();
    switch (code) {
    case kHitLeft:
        // The right edge stays put. With left 100, width 400, minimum 320 and dx 200, left stops
        // at 180 instead of 300.
        l = std::min(l + dx, r - minimum.width());
        break;
    case kHitRight:
        r = std::max(r + dx, l + minimum.width());
        break;
    case kHitBottom:
        b = std::max(b + dy, t + minimum.height());
        break;
    case kHitBottomLeft:
        l = std::min(l + dx, r - minimum.width());
        b = std::max(b + dy, t + minimum.height());
        break;
    case kHitBottomRight:
        r = std::max(r + dx, l + minimum.width());
        b = std::max(b + dy, t + minimum.height());
        break;
    default:
        break;
    }
    return QRect(l, t, r - l, b - t);
}

void SeekBar::SetRange(std::int64_t minimum, std::int64_t maximum)
{
    min_ = minimum;
    max_ = maximum;
}

int SeekBar::Filled() const
{
    std::int64_t span = max_ - min_;
    // Keeps an empty range from dividing by zero.
    if (span < 2)
        span = 1;
    return static_cast<int>(value_ * rect_.width() / span);
}

bool SeekBar::SetValue(std::int64_t v)
{
    // std::clamp needs its upper bound not below the lower one, hence the max.
    value_ = std::clamp(v, min_, std::max(min_, max_));
    const int f = Filled();
    // True only when the filled width changes by a pixel or more, so small steps need no repaint.
    if (f == filled_)
        return false;
    filled_ = f;
    return true;
}

bool SeekBar::DragTo(int x)
{
    const int w = rect_.width();
    std::int64_t offset = x - rect_.left();
    if (offset < 1)
        offset = 0;
    offset = std::min<std::int64_t>(offset, w);
    // On a bar 200 wide at left 10 with range 0 to 60000, x 60 gives 50 * 60000 / 200 = 15000.
    const std::int64_t v = w > 0 ? min_ + offset * (max_ - min_) / w : min_;
    return SetValue(v);
}

int Volume::ToggleMute()
{
    // At 70 this saves 70 and returns 0; the next call returns 70.
    if (slider_ != 0) {
        saved_ = slider_;
        slider_ = 0;
        muted_ = true;
        return 0;
    }
    slider_ = saved_;
    muted_ = false;
    return saved_;
}

int Volume::SliderMoved(int p)
{
    slider_ = std::clamp(p, 0, 100);
    muted_ = slider_ == 0;
    saved_ = slider_;
    return slider_;
}

} // namespace player
