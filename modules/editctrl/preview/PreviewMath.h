#pragma once
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <climits>
#include <vector>

// The preview pane's arithmetic, apart from any window.
namespace preview {

constexpr int kNoTarget = INT_MIN;

// The largest rectangle of the video's aspect centred in area (integer
// arithmetic); the area itself for an unknown size.
QRect AspectFit(const QRect& area, int videoWidth, int videoHeight);

// Duration of one picture in ms, computed in floating point and truncated:
// from the declared frame count when it agrees with the frame rate, else
// from the frame rate; 40 when neither is known.
int FrameDurationMs(double durationMs, int frameCount, double fps);
// Duration of one sound frame in ms: time base times frame size, truncated
// (1024 samples at 1/44100 give 23).
int SoundFrameMs(int timeBaseNum, int timeBaseDen, int frameSize);

// Skip play: the keep list m (0, a1, b1, a2, ..., INT_MAX: keep [0, a1],
// [b1, a2], ...) and the position p. The time to jump to, or kNoTarget.
// A list that begins after 0 (a region from 0 was removed) skips to m[0].
int SkipTarget(const std::vector<int>& keep, int p);
// Range play ends once p plus one sound frame passes the range's end.
bool RangeEnded(const std::vector<int>& marks, int p, int soundFrameMs);
// Threads of the picture decoder, from the processor time one thread takes
// for a picture: one while that is at most half a picture's duration, else
// enough to share it out that way, at most 4.
int PictureThreads(double pictureMs, int frameMs);
// Frame step targets, or kNoTarget when the step cannot be made.
int StepBackTarget(int p, int f);
int StepForwardTarget(int p, int f, int durationMs);

// "h:mm:ss" from an hour on, "0:ss" below a minute, else "m:ss".
QString FormatSeconds(int seconds);
// Columns of 100 ms for whole seconds of sound.
int ColumnCount(long long frames, int rate);
// Sample frames per column: a tenth of a second's bytes rounded down to an
// even count, in whole frames.
int FramesPerColumn(int rate, int channels);

// Where a subtitle's text of the given box is drawn in a window of the
// given size: bottom centre of the picture plus the item's offsets, in
// picture pixels (halving truncates toward zero), then scaled to the window.
QPoint SubtitleOrigin(int textWidth, int textHeight, const QSize& picture, int offsetX, int offsetY,
                      const QSize& window);

} // namespace preview
