/*
 * Checks the player's rules as plain calculations, without an application object or a window:
 * routing of paths, time texts, seek bar arithmetic, hit codes, resizing and muting. The table
 * tests walk rows of inputs with their expected results and stream the input, so that a failure
 * names its row. The seek bar and volume tests drive one object through a sequence, so a step
 * there can depend on the state left by the one before.
 */
#include <gtest/gtest.h>

#include "PlayerRules.h"

using namespace player;

// Case is ignored and only the text after the last dot counts, so a.swf.avi is a video and
// a.mp4.txt is nothing. Without a dot the whole path is compared: mp4 alone is a video, /m/mp4 is
// not. In /m.d/clip the last dot belongs to the folder, which leaves d/clip and matches no kind.
TEST(PlayerRules, RoutesByTheTextAfterTheLastDot)
{
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {
        {"/m/a.mp4", Kind::Video},
        {"/m/A.MP4", Kind::Video},
        {"/m/a.avi", Kind::Video},
        {"/m/a.swf", Kind::Flash},
        {"/m/a.FLV", Kind::Flash},
        {"/m/a.swf.avi", Kind::Video},
        {"/m/a.mkv", Kind::None},
        {"/m/mp4", Kind::None},
        {"/m/a.mp4.txt", Kind::None},
        {"mp4", Kind::Video},
        {"", Kind::None},
        {"/m/课件 一.mp4", Kind::Video},
        {"-x.avi", Kind::Video},
        {"http://h/a.mp4", Kind::Video},
        {"/m.d/clip", Kind::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KindForPath(QString::fromUtf8(c.path)), c.kind) << c.path;
}

// Times are in milliseconds and are cut, not rounded, to whole seconds: 59999 shows as 00:00:59
// and 3723000 as 1 h, 2 min and 3 s. A negative time or length shows as zero.
TEST(PlayerRules, TimeText)
{
    const struct {
        std::int64_t time, length;
        const char* text;
    } cases[] = {
        {3723000, 7200000, "[01:02:03/02:00:00]"},
        {0, 0, "[00:00:00/00:00:00]"},
        {999, 1999, "[00:00:00/00:00:01]"},
        {59999, 3600000, "[00:00:59/01:00:00]"},
        {0, 25LL * 3600000, "[00:00:00/01:00:00]"}, // hours modulo 24
        {-1, -1, "[00:00:00/00:00:00]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TimeText(c.time, c.length).toStdString(), c.text);
}

// The elapsed part goes back to zero and the text from the slash on is kept. An empty text has no
// length to keep, so the result then stops before the slash and has no closing bracket.
TEST(PlayerRules, StoppedTimeTextKeepsTheLength)
{
    EXPECT_EQ(StoppedTimeText(QString()).toStdString(), "[00:00:00");
    EXPECT_EQ(StoppedTimeText(QStringLiteral("[01:02:03/02:00:00]")).toStdString(), "[00:00:00/02:00:00]");
    EXPECT_EQ(StoppedTimeText(QStringLiteral("[00:00:00/02:00:00]")).toStdString(), "[00:00:00/02:00:00]");
}

TEST(PlayerRules, SeekBarArithmeticHoldsForLongMedia)
{
    SeekBar bar;
    bar.SetRect(QRect(6, 428, 628, 16));
    const std::int64_t threeHours = 3LL * 3600 * 1000;
    bar.SetRange(0, threeHours);
    // At three hours the product of value and width is 10800000 * 628, about 6.8 billion, which
    // needs 64 bits. A quarter of the range fills 628 / 4 = 157 pixels, and a value past the end
    // fills no more than the full bar.
    const struct {
        std::int64_t value;
        int filled;
    } fills[] = {{0, 0}, {threeHours / 4, 157}, {threeHours / 2, 314}, {threeHours, 628}, {threeHours * 2, 628}};
    for (const auto& f : fills) {
        bar.SetValue(f.value);
        EXPECT_EQ(bar.FilledWidth(), f.filled) << f.value;
    }
    // x is in the coordinates of the bar's rect, so its left of 6 comes off first: x 7 is one
    // pixel in, 10800000 / 628 = 17197 ms with the fraction dropped. Positions beside the bar are
    // held to the ends of the range.
    const struct {
        int x;
        std::int64_t value;
    } drags[] = {
        {6, 0},  {7, threeHours / 628}, {6 + 157, 157 * threeHours / 628}, {6 + 628, threeHours}, {2000, threeHours},
        {-50, 0}};
    for (const auto& d : drags) {
        bar.DragTo(d.x);
        EXPECT_EQ(bar.Value(), d.value) << d.x;
    }
}

TEST(PlayerRules, SeekBarAQuarterOfAHundredSeconds)
{
    SeekBar bar;
    bar.SetRect(QRect(6, 0, 400, 16));
    bar.SetRange(0, 100000);
    EXPECT_TRUE(bar.DragTo(6 + 100));
    EXPECT_EQ(bar.Value(), 25000);
}

// An empty range gives nothing to divide by, so the filled width stays 0 whatever is set. SetValue
// then answers false and leaves the value at 0.
TEST(PlayerRules, SeekBarEmptyRangeFillsNothing)
{
    SeekBar bar;
    bar.SetRect(QRect(6, 0, 400, 16));
    bar.SetRange(0, 0);
    EXPECT_FALSE(bar.SetValue(1234));
    EXPECT_EQ(bar.FilledWidth(), 0);
    EXPECT_EQ(bar.Value(), 0);
    bar.SetRange(0, -1); // length not known yet
    bar.DragTo(200);
    EXPECT_EQ(bar.FilledWidth(), 0);
}

// The rows stand on both sides of each boundary. In a client 640 wide, x up to 14 is the left edge
// and x from 626 the right one; in a height of 480, y from 466 is the bottom. Near the top, at y
// 10 and 29, the sides count as body.
TEST(PlayerRules, HitCodes)
{
    const QSize client(640, 480);
    // Covers x 6 to 633 and y 428 to 443. Inside it the seek code wins over the edge zones, so (6,
    // 428) is the bar while (5, 430) is the left edge.
    const QRect seek(6, 428, 628, 16);
    const struct {
        int x, y, code;
    } cases[] = {
        {5, 100, kHitLeft},          {14, 100, kHitLeft},    {15, 100, kHitBody},   {625, 100, kHitBody},
        {626, 100, kHitRight},       {320, 466, kHitBottom}, {320, 465, kHitBody},  {3, 470, kHitBottomLeft},
        {636, 470, kHitBottomRight}, {3, 10, kHitBody},      {636, 29, kHitBody},   {320, 430, kHitSeek},
        {6, 428, kHitSeek},          {633, 443, kHitSeek},   {634, 443, kHitRight}, {5, 430, kHitLeft},
        {320, 444, kHitBody},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitCode(QPoint(c.x, c.y), client, seek), c.code) << c.x << "," << c.y;
}

TEST(PlayerRules, EdgeDragsResizeAndKeepASmallestSize)
{
    const QRect r(100, 100, 640, 480);
    const QSize minimum(320, 200);
    // The side opposite the dragged one stays put, and movement along an edge is ignored. The left
    // edge moved by 600 would leave a width of 40; the width is held at 320 and the left side
    // stops at 740 - 320 = 420.
    const struct {
        int code, dx, dy;
        QRect out;
    } cases[] = {
        {kHitLeft, -20, 50, QRect(80, 100, 660, 480)},
        {kHitRight, 30, 50, QRect(100, 100, 670, 480)},
        {kHitBottom, 30, 40, QRect(100, 100, 640, 520)},
        {kHitBottomLeft, 10, -10, QRect(110, 100, 630, 470)},
        {kHitBottomRight, -600, -600, QRect(100, 100, 320, 200)},
        {kHitLeft, 600, 0, QRect(420, 100, 320, 480)},
        {kHitBody, 30, 30, r},
        {kHitSeek, 30, 30, r},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResizedRect(c.code, r, c.dx, c.dy, minimum), c.out) << c.code;
}

TEST(PlayerRules, MuteKeepsTheSliderPosition)
{
    // SliderMoved and ToggleMute both return the resulting volume. Button state 1 is the muted
    // picture and 0 the sound picture.
    Volume v;
    EXPECT_EQ(v.SliderMoved(35), 35);
    EXPECT_EQ(v.ToggleMute(), 0);
    EXPECT_EQ(v.Slider(), 0);
    EXPECT_EQ(v.ButtonState(), 1);
    EXPECT_EQ(v.ToggleMute(), 35);
    EXPECT_EQ(v.Slider(), 35);
    EXPECT_EQ(v.ButtonState(), 0);

    // Dragged to 0 by hand: muted picture; the button then brings back 0
    // with the sound picture and the sound still off.
    EXPECT_EQ(v.SliderMoved(0), 0);
    EXPECT_EQ(v.ButtonState(), 1);
    EXPECT_EQ(v.ToggleMute(), 0);
    EXPECT_EQ(v.Slider(), 0);
    EXPECT_EQ(v.ButtonState(), 0);
}
