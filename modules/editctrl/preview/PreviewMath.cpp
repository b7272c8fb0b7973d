/*
 * Computes the preview's rectangles, durations and seek targets in functions that keep no state.
 * Sizes, rates or counts that cannot be used lead to a fallback value, not to an error, so callers
 * need no check of their own before dividing. Where a seek makes no sense the result is kNoTarget,
 * which callers must test before seeking.
 */
#include "PreviewMath.h"

#include <algorithm>
#include <cmath>

namespace preview {

QRect AspectFit(const QRect& area, int w, int h)
{
    if (w <= 0 || h <= 0 || area.width() <= 0 || area.height() <= 0)
        return area;
    const long long aw = area.width();
    const long long ah = area.height();
    // Comparing products avoids rounding: an area of 600 by 300 and a video of 400 by 300 give
    // 180000 > 120000, so the picture is 400 wide and starts 100 from the left.
    if (aw * h > ah * w) {
        // Wider than the video: bands left and right.
        const int fw = static_cast<int>(ah * w / h);
        return QRect(area.left() + static_cast<int>((aw - fw) / 2), area.top(), fw, area.height());
    }
    const int fh = static_cast<int>(aw * h / w);
    return QRect(area.left(), area.top() + static_cast<int>((ah - fh) / 2), area.width(), fh);
}

int FrameDurationMs(double durationMs, int frameCount, double fps)
{
    const double byRate = fps > 0 ? 1000.0 / fps : 0;
    const double byCount = frameCount > 0 && durationMs > 0 ? durationMs / frameCount : 0;
    double f = byRate;
    // 10000 ms at 25 fps with 200 pictures would give 50, more than a tenth away from 40, so the
    // rate wins.
    if (byCount > 0 && (byRate <= 0 || std::fabs(byCount - byRate) <= byRate * 0.1))
        f = byCount;
    if (f < 1)
        return 40;
    return static_cast<int>(f);
}

int SoundFrameMs(int num, int den, int frameSize)
{
    if (num <= 0 || den <= 0 || frameSize <= 0)
        return 0;
    return static_cast<int>(static_cast<double>(num) / den * (frameSize * 1000.0));
}

int PictureThreads(double pictureMs, int frameMs)
{
    // One thread spends the least (each further thread costs time in
    // handing pictures on); it is enough while a picture takes at most half
    // of its own duration, leaving room for a busy machine.
    const double half = 0.5 * (frameMs > 0 ? frameMs : 40);
    if (pictureMs <= half)
        return 1;
    // With pictures of 40 ms half is 20: a cost of 18 needs one thread, 50 needs three, and 100
    // would need five but gets four.
    return std::clamp(static_cast<int>(std::ceil(pictureMs / half)), 2, 4);
}

int SkipTarget(const std::vector<int>& m, int p)
{
    if (m.empty())
        return kNoTarget;
    if (p < m[0])
        return m[0];
    for (std::size_t i = 2; i < m.size(); i += 2) {
        // With 0, 5000, 8000, INT_MAX, position 6000 jumps to 8000. Both ends are excluded, so
        // landing on 8000 does not jump again.
        if (m[i - 1] < p && p < m[i])
            return m[i];
    }
    return kNoTarget;
}

bool RangeEnded(const std::vector<int>& m, int p, int a)
{
    // Added in 64 bits, so a large position cannot overflow.
    return m.size() >= 2 && static_cast<long long>(p) + a > m[1];
}

int StepBackTarget(int p, int f)
{
    // Position 1000 with pictures of 40 ms gives 921. Near the start, 40 still gives -39, while 0
    // gives -79 and is refused.
    const int t = p - 2 * f + 1;
    return t >= -f ? t : kNoTarget;
}

int StepForwardTarget(int p, int f, int durationMs)
{
    // Position 1000 with pictures of 40 ms gives 1039, one ms before the next picture.
    const int t = p + f - 1;
    return t <= durationMs ? t : kNoTarget;
}

QString FormatSeconds(int s)
{
    if (s >= 3600)
        return QString::asprintf("%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
    if (s < 60)
        return QString::asprintf("0:%02d", s);
    return QString::asprintf("%d:%02d", s / 60, s % 60);
}

int ColumnCount(long long frames, int rate)
{
    if (rate <= 0 || frames <= 0)
        return 0;
    // Dividing first drops a started second: 127890 frames at 44100 give 20 columns, not 29.
    return static_cast<int>(frames / rate) * 10;
}

int FramesPerColumn(int rate, int channels)
{
    if (rate <= 0 || channels <= 0)
        return 0;
    // 11025 Hz mono gives 2205 bytes, rounded down to 2204, which is 1102 frames.
    const long long step = (static_cast<long long>(rate) * channels * 2 / 10) & ~1LL;
    return static_cast<int>(step / (channels * 2));
}

QPoint SubtitleOrigin(int tw, int th, const QSize& pic, int offX, int offY, const QSize& win)
{
    if (pic.width() <= 0 || pic.height() <= 0)
        return QPoint(0, 0);
    // A text of 400 by 50 on a 1920 by 1080 picture without offsets starts at 760, 1030, and in a
    // window of 960 by 540 at 380, 515.
    const int x = (pic.width() - tw) / 2 + offX;
    const int y = pic.height() - th + offY;
    return QPoint(static_cast<int>(static_cast<long long>(x) * win.width() / pic.width()),
                  static_cast<int>(static_cast<long long>(y) * win.height() / pic.height()));
}

} // namespace preview
