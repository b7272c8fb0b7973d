#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

// The player's rules that need no window: which window plays a file, the
// time text, the seek bar's arithmetic (64-bit: milliseconds times pixels
// overflow 32 bits past 57 minutes), the hit codes of the mouse handling and
// the sound button's muting.
namespace player {

enum class Kind { None, Video, Flash };

// By the lower-cased text after the last '.' (the whole path when it has
// none): mp4 and avi to the video window, swf and flv to the Flash window.
Kind KindForPath(const QString& path);

// "[hh:mm:ss/hh:mm:ss]" of the elapsed time and the length; hours modulo 24.
QString TimeText(std::int64_t timeMs, std::int64_t lengthMs);
// The text after a stop: the elapsed time reads 00:00:00, the length stays.
QString StoppedTimeText(const QString& current);

// Hit codes of the video window's mouse handling.
enum Hit {
    kHitNone = 0,
    kHitLeft = 10,
    kHitRight = 11,
    kHitBottom = 15,
    kHitBottomLeft = 16,
    kHitBottomRight = 17,
    kHitBody = 500,
    kHitSeek = 600
};
// The code of a point of a client area of that size; the seek bar wins over
// all, the title band (y < 30) over the edges.
int HitCode(QPoint p, QSize client, const QRect& seekRect);
// The window rectangle after an edge drag by (dx, dy) from the rectangle at
// the press; other codes leave it.
QRect ResizedRect(int code, const QRect& atPress, int dx, int dy, QSize minimum);

// The seek bar's range, value and filled width.
class SeekBar {
public:
    void SetRect(const QRect& r)
    {
        rect_ = r;
        filled_ = Filled();
    }
    void SetRange(std::int64_t minimum, std::int64_t maximum);
    // Limits v to the range; true when the filled width changed.
    bool SetValue(std::int64_t v);
    // The value of cursor x (client pixels) during a drag; then SetValue.
    bool DragTo(int x);

    const QRect& Rect() const { return rect_; }
    std::int64_t Minimum() const { return min_; }
    std::int64_t Maximum() const { return max_; }
    std::int64_t Value() const { return value_; }
    int FilledWidth() const { return filled_; }

private:
    int Filled() const;

    QRect rect_;
    std::int64_t min_ = 0;
    std::int64_t max_ = 1;
    std::int64_t value_ = 0;
    int filled_ = 0;
};

// The volume slider and the sound button: muting keeps the position to come
// back to.
class Volume {
public:
    int Slider() const { return slider_; }
    int Saved() const { return saved_; }
    // 1 when the sound button shows the muted picture.
    int ButtonState() const { return muted_ ? 1 : 0; }
    // The sound button: the volume to set.
    int ToggleMute();
    // The user moved the slider to p: the volume to set.
    int SliderMoved(int p);

private:
    int slider_ = 100;
    int saved_ = 0;
    bool muted_ = false;
};

} // namespace player
