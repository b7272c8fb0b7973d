// The subtitle sheets: what the tool's overlays show at any time must be
// what one overlay per subtitle, shown in its own window, would show.
#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <cmath>

#include "SubtitleSheet.h"

extern "C" {
#include <libavutil/eval.h>
}

namespace {

using subtitle_sheet::Even;
using subtitle_sheet::Shown;

constexpr int kW = 160;
constexpr int kH = 120;

QImage Block(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    // A see-through stripe shows what lies below.
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; ++x)
            img.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue(), 90));
    return img;
}

QImage Blank()
{
    QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// What the overlays of the sheets lay on the video at t seconds.
QImage ThroughSheets(const std::vector<subtitle_sheet::Sheet>& sheets, double t)
{
    QImage out = Blank();
    QPainter p(&out);
    for (const auto& s : sheets) {
        const char* names[] = {"t", nullptr};
        const double values[] = {t};
        double x = NAN;
        EXPECT_GE(av_expr_parse_and_eval(&x, s.x.c_str(), names, values, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                         nullptr),
                  0)
            << s.x;
        p.drawImage(Even(static_cast<int>(x)), Even(s.y), s.picture);
    }
    return out;
}

// One overlay per subtitle, each in its window (both ends included).
QImage OnePerSubtitle(const std::vector<Shown>& shown, int ms)
{
    QImage out = Blank();
    QPainter p(&out);
    for (const Shown& s : shown)
        if (s.startMs <= ms && ms <= s.endMs)
            p.drawImage(Even(s.x), Even(s.y), s.picture);
    return out;
}

} // namespace

TEST(SubtitleSheet, ShowsEachSubtitleInItsWindowAndPlace)
{
    std::vector<Shown> shown = {
        {11, 101, Block(40, 12, Qt::red), 1000, 2000},     // odd corner: the overlay's is even
        {60, 90, Block(30, 20, Qt::green), 1500, 2500},    // overlaps the first
        {-10, 100, Block(30, 10, Qt::blue), 2500, 3000},   // starts as the second ends; partly left of the video
        {200, 50, Block(30, 10, Qt::yellow), 0, 5000},     // wholly outside the video
        {11, 101, Block(40, 12, Qt::magenta), 4000, 4000}, // a window of one instant
        {100, 10, Block(20, 20, Qt::cyan), 6000, 5000},    // ends before it starts: never
    };
    const int times[] = {0, 999, 1000, 1499, 1500, 2000, 2001, 2499, 2500, 2501, 3000, 3001, 3999, 4000, 4001, 5500};
    for (int maxWidth : {32768, 1}) {
        const auto sheets = subtitle_sheet::Build(shown, kW, kH, maxWidth);
        ASSERT_FALSE(sheets.empty());
        if (maxWidth == 1)
            EXPECT_EQ(sheets.size(), 6u) << "one sheet per set shown together";
        else
            EXPECT_EQ(sheets.size(), 1u);
        for (int ms : times) {
            const QImage got = ThroughSheets(sheets, ms / 1000.0);
            EXPECT_TRUE(got == OnePerSubtitle(shown, ms)) << "at " << ms << " ms, sheet width " << maxWidth;
        }
    }
}

TEST(SubtitleSheet, ManySubtitlesKeepEveryExpressionReadable)
{
    // 300 short subtitles of their own, all while a long one shows: the
    // long one alone comes back 301 times, and one sheet would take all.
    std::vector<Shown> shown = {{20, 100, Block(60, 10, Qt::red), 0, 30000}};
    for (int i = 0; i < 300; ++i)
        shown.push_back(
            {20 + i % 7, 60, Block(30, 10, QColor(i % 256, 255 - i % 256, 128)), i * 100 + 20, i * 100 + 60});
    const auto sheets = subtitle_sheet::Build(shown, kW, kH);
    EXPECT_GT(sheets.size(), 1u);
    for (int ms : {0, 19, 20, 40, 60, 61, 99, 12345, 12360, 29940, 29961, 30000, 30001}) {
        const QImage got = ThroughSheets(sheets, ms / 1000.0);
        EXPECT_TRUE(got == OnePerSubtitle(shown, ms)) << "at " << ms << " ms";
    }
}

TEST(SubtitleSheet, NothingInsideTheVideoGivesNoSheet)
{
    EXPECT_TRUE(subtitle_sheet::Build({}, kW, kH).empty());
    EXPECT_TRUE(subtitle_sheet::Build({{kW, 0, Block(10, 10, Qt::red), 0, 1000}}, kW, kH).empty());
    EXPECT_TRUE(subtitle_sheet::Build({{0, -12, Block(10, 10, Qt::red), 0, 1000}}, kW, kH).empty());
    EXPECT_TRUE(subtitle_sheet::Build({{0, 0, QImage(), 0, 1000}}, kW, kH).empty());
    EXPECT_TRUE(subtitle_sheet::Build({{0, 0, Block(10, 10, Qt::red), 0, 1000}}, 0, 0).empty());
}
