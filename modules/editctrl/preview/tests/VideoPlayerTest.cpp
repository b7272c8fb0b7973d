#include <gtest/gtest.h>

#include <algorithm>

#include "PreviewClips.h"
#include "PreviewMessages.h"
#include "VideoPlayer.h"

namespace {

// Grey level of picture n of the numbered clip (limited-range luma).
int GreyOf(int n)
{
    const int y = n * 8 % 256;
    return std::clamp((y - 16) * 255 / 219, 0, 255);
}

struct AppFirst {
    AppFirst() { pclips::App(); }
};

struct PlayerFixture : ::testing::Test {
    void SetUp() override
    {
        player.resize(64, 48);
        player.show();
        player.SetReportTarget(reports.Hwnd());
    }
    void Open(const std::string& path)
    {
        ASSERT_TRUE(player.OpenFile(QString::fromStdString(path)));
        ASSERT_EQ(player.StartAndWait(), 0);
    }
    // Carries out one seek request and waits for it.
    void SeekAndWait(int mode, int target)
    {
        ASSERT_TRUE(player.RequestSeek(mode, target));
        const int done = reports.Count(WM_PLAY_POSITION, 1);
        ASSERT_TRUE(test_support::WaitUntil([&] { return reports.Count(WM_PLAY_POSITION, 1) > done; }, 10000))
            << "mode " << mode << " target " << target;
        EXPECT_FALSE(player.SeekPending());
    }
    int Picture() { return pclips::Brightness(player.CurrentPicture()); }

    AppFirst app;
    pclips::Collector reports;
    VideoPlayer player;
};

} // namespace

TEST_F(PlayerFixture, PreparedStartShowsTheFirstPictureAndWaitsPaused)
{
    Open(pclips::Numbered());
    EXPECT_TRUE(player.IsPaused());
    EXPECT_EQ(player.position.load(), 0);
    EXPECT_EQ(player.FrameMs(), 40);
    EXPECT_EQ(player.SoundFrameMs(), 23);
    EXPECT_NEAR(Picture(), GreyOf(0), 6);
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.PaintedPictures() >= 1; }, 3000));
    test_support::ServeFor(300);
    EXPECT_EQ(player.position.load(), 0) << "a prepared player stays on its first picture";
}

TEST_F(PlayerFixture, SeeksAndStepsLandOnExactPictures)
{
    Open(pclips::Numbered());
    // Key frames at 0 and 10 s; B-frames in between.
    struct Step {
        int mode;
        int target; // -1: the step target the pane would compute
        int position;
    } steps[] = {
        {1, 1010, 1040}, {2, -1, 1080},     {3, -1, 1040},  {3, -1, 1000},  {1, 8000, 8000},
        {3, -1, 7960},   {1, 10000, 10000}, {3, -1, 9960},  {2, -1, 10000}, {1, 0, 0},
        {3, -1, 0},      {1, 11960, 11960}, {2, -1, 11960},
    };
    for (const Step& s : steps) {
        const int p = player.position.load();
        int target = s.target;
        if (target < 0)
            target = s.mode == 2 ? p + player.FrameMs() - 1 : p - 2 * player.FrameMs() + 1;
        SeekAndWait(s.mode, target);
        EXPECT_EQ(player.position.load(), s.position) << "mode " << s.mode << " from " << p;
        EXPECT_NEAR(Picture(), GreyOf(player.position.load() / 40), 8) << "picture at " << s.position;
    }
    EXPECT_TRUE(player.IsPaused());
}

TEST_F(PlayerFixture, PlaysPausesAndPaintsEveryPicture)
{
    Open(pclips::Numbered());
    player.SetPause(false);
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= 1200; }, 8000));
    player.SetPause(true);
    test_support::ServeFor(100);
    const int held = player.position.load();
    const long painted = player.PaintedPictures();
    test_support::ServeFor(400);
    EXPECT_EQ(player.position.load(), held);
    // Every picture up to the pause was painted (the first one included); a
    // busy machine may drop a few that came too late.
    EXPECT_GE(painted, held / 40 - 5);
    EXPECT_NEAR(Picture(), GreyOf(held / 40), 8);
    // Played at about the clip's pace, not faster.
    player.SetPause(false);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= held + 1000; }, 8000));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_GE(ms.count(), 850);
    player.SetPause(true);
}

TEST_F(PlayerFixture, HiddenPlayerShowsThePictureOfItsPositionWhenShownAgain)
{
    Open(pclips::Numbered());
    player.hide();
    // Pictures that come while hidden are not converted; showing the window
    // again brings the one of the position, on the screen too.
    SeekAndWait(1, 8000);
    EXPECT_EQ(player.position.load(), 8000);
    player.show();
    ASSERT_TRUE(test_support::WaitUntil([&] { return std::abs(Picture() - GreyOf(200)) <= 8; }, 3000)) << Picture();
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return std::abs(pclips::Brightness(player.grab().toImage()) - GreyOf(200)) <= 8; }, 3000));
    // And so does playing on from there.
    player.SetPause(false);
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= 8400; }, 5000));
    player.SetPause(true);
    test_support::ServeFor(100);
    EXPECT_NEAR(Picture(), GreyOf(player.position.load() / 40), 8);
}

TEST_F(PlayerFixture, FileWithoutPicturesOrDamagedIsRefused)
{
    EXPECT_FALSE(player.OpenFile(QString::fromStdString(pclips::SoundOnly())));
    EXPECT_FALSE(player.OpenFile(QString::fromStdString(pclips::TextAsMp4())));
    EXPECT_FALSE(player.opened);
    // A video without sound plays on the steady clock and still reports.
    Open(pclips::Silent());
    player.SetPause(false);
    ASSERT_TRUE(test_support::WaitUntil([&] { return reports.Count(WM_PLAY_POSITION, 0) >= 10; }, 5000));
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= 1960; }, 5000));
}

TEST_F(PlayerFixture, OnlyTheFirstSubtitleCoveringThePositionIsDrawn)
{
    Open(pclips::Numbered());
    player.resize(320, 240);
    auto item = [](int start, int end, COLORREF colour, const char* text) {
        SubtitleItem s;
        s.text = text;
        s.colour = colour;
        s.font.lfHeight = 40;
        s.font.lfWeight = 900;
        s.startMs = start;
        s.endMs = end;
        return s;
    };
    // Overlapping ranges: red first in the list, blue second.
    const std::vector<SubtitleItem> list = {item(0, 2000, 0x0000FF, "MMMM"), item(0, 4000, 0xFF0000, "MMMM"),
                                            item(5000, 6000, 0x00FF00, "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM")};
    player.subtitles = &list;
    auto count = [](const QImage& img, QColor c) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == c ? 1 : 0;
        return n;
    };
    SeekAndWait(1, 1000);
    test_support::ServeFor(100);
    QImage shot = player.grab().toImage();
    EXPECT_GT(count(shot, Qt::red), 50);
    EXPECT_EQ(count(shot, Qt::blue), 0);
    SeekAndWait(1, 3000); // only the second covers 3 s
    test_support::ServeFor(100);
    shot = player.grab().toImage();
    EXPECT_EQ(count(shot, Qt::red), 0);
    EXPECT_GT(count(shot, Qt::blue), 50);
    // Wider than the picture: drawn across the whole width, ends cut off
    // (the text's picture is scaled with the video, 5 times here, so a
    // glyph's gap can fill a few columns).
    SeekAndWait(1, 5500);
    test_support::ServeFor(100);
    shot = player.grab().toImage();
    int left = 0, right = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < 40; ++x) {
            left += shot.pixelColor(x, y) == Qt::green ? 1 : 0;
            right += shot.pixelColor(shot.width() - 1 - x, y) == Qt::green ? 1 : 0;
        }
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
    SeekAndWait(1, 4500); // no item covers 4.5 s
    test_support::ServeFor(100);
    shot = player.grab().toImage();
    EXPECT_EQ(count(shot, Qt::red) + count(shot, Qt::blue) + count(shot, Qt::green), 0);
    player.subtitles = nullptr;
}
