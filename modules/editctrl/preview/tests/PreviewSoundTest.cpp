#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "PreviewClips.h"
#include "PreviewMessages.h"
#include "VideoPlayer.h"

namespace {

// A small shown player on the test sound server, its reports collected and
// the server's monitor counting what is heard.
class PreviewSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("TAV_TEST_SOUND"))
            GTEST_SKIP() << "no sound server promised";
        ASSERT_TRUE(monitor.Open());
        player.resize(64, 48);
        player.show();
        player.SetReportTarget(reports.Hwnd());
    }
    // Opens the clip and prepares it, paused; with sound false it plays muted.
    void Start(const std::string& clip, bool sound = true)
    {
        ASSERT_TRUE(player.OpenFile(QString::fromStdString(clip)));
        player.soundOn.store(sound);
        ASSERT_EQ(player.StartAndWait(), 0);
    }

    QApplication& app = pclips::App(); // before the player, a widget
    pclips::Monitor monitor;
    pclips::Collector reports;
    VideoPlayer player;
};

} // namespace

TEST_F(PreviewSound, ToneIsHeardWholeOnlyWhilePlaying)
{
    const std::string clip = pclips::Tone();
    const long expected = pclips::LoudFramesOf(clip);
    ASSERT_GT(expected, 44100);
    ASSERT_NO_FATAL_FAILURE(Start(clip));
    ASSERT_TRUE(player.HasSoundOutput());
    // Prepared and paused: nothing is heard.
    test_support::ServeFor(500);
    EXPECT_EQ(monitor.Loud(), 0);
    player.SetPause(false);
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= 1440; }, 8000));
    // The whole tone, its last part included.
    EXPECT_NEAR(static_cast<double>(monitor.Settled()), static_cast<double>(expected), 44100 * 0.04);
    EXPECT_GT(reports.Count(WM_PLAY_POSITION, 0), 10);
}

TEST_F(PreviewSound, MutedPlayIsSilentButKeepsTime)
{
    ASSERT_NO_FATAL_FAILURE(Start(pclips::Tone(), false));
    player.SetPause(false);
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= 1440; }, 8000));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    EXPECT_GE(ms.count(), 1200) << "muted sound still paces the pictures";
    test_support::ServeFor(500);
    EXPECT_EQ(monitor.Loud(), 0);
    EXPECT_GT(reports.Count(WM_PLAY_POSITION, 0), 10);
}

TEST_F(PreviewSound, SoundFollowsASeekWhilePlaying)
{
    ASSERT_NO_FATAL_FAILURE(Start(pclips::LateTone()));
    player.SetPause(false);
    // Rounds 0 and 1 jump while playing; 2 and 3 from a pause, playing on at
    // once (the range play).
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(
            test_support::WaitUntil([&] { return player.position.load() >= 600 && !player.SeekPending(); }, 8000));
        monitor.Reset();
        if (round >= 2)
            player.SetPause(true);
        // Into the tone: it is heard from the target on, before the time
        // the silent part would have taken to reach it.
        ASSERT_TRUE(player.RequestSeek(1, 6000));
        if (round >= 2)
            player.SetPause(false);
        EXPECT_TRUE(test_support::WaitUntil([&] { return monitor.Loud() > 4410; }, 3000));
        EXPECT_GE(player.position.load(), 6000);
        // Back into the silence: the tone stops.
        ASSERT_TRUE(test_support::WaitUntil([&] { return !player.SeekPending(); }, 5000));
        ASSERT_TRUE(player.RequestSeek(1, 0));
        ASSERT_TRUE(
            test_support::WaitUntil([&] { return !player.SeekPending() && player.position.load() < 600; }, 5000));
        const int back = player.position.load();
        monitor.Reset();
        ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= back + 500; }, 5000));
        EXPECT_LT(monitor.Loud(), 44100 / 4) << "the tone goes on after the jump back";
    }
}

TEST_F(PreviewSound, SoundAfterASeekWhilePlayingStartsAtTheTarget)
{
    // The tone begins at 5 s: every part of it is heard when a jump lands
    // there, none is cut off while the pictures up to it are decoded.
    const std::string clip = pclips::LateTone();
    const long expected = pclips::LoudFramesOf(clip);
    ASSERT_GT(expected, 44100 * 4);
    ASSERT_NO_FATAL_FAILURE(Start(clip));
    player.SetPause(false);
    ASSERT_TRUE(test_support::WaitUntil([&] { return player.position.load() >= 600; }, 8000));
    monitor.Reset();
    ASSERT_TRUE(player.RequestSeek(1, 5000));
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return player.position.load() >= player.DurationMs() - player.FrameMs(); }, 12000));
    EXPECT_NEAR(static_cast<double>(monitor.Settled()), static_cast<double>(expected), 44100 * 0.05);
}

TEST_F(PreviewSound, PausedPlayerReportsNoSoundItHoldsForLater)
{
    ASSERT_NO_FATAL_FAILURE(Start(pclips::LateTone()));
    ASSERT_TRUE(player.HasSoundOutput());
    // The sound server is filled while paused after a jump; the pane keeps
    // the time of the picture, not of the sound held.
    ASSERT_TRUE(player.RequestSeek(1, 2000));
    ASSERT_TRUE(test_support::WaitUntil([&] { return !player.SeekPending() && player.SoundHandedMs() > 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(player.position.load(), 2000);
    EXPECT_EQ(reports.Count(WM_PLAY_POSITION, 0), 0);
    // Playing on reports from the target on.
    player.SetPause(false);
    ASSERT_TRUE(test_support::WaitUntil([&] { return reports.Count(WM_PLAY_POSITION, 0) > 0; }, 5000));
    for (const auto& m : reports.got) {
        if (m.msg == WM_PLAY_POSITION && m.wp == 0) {
            EXPECT_GE(m.lp, 2000);
        }
    }
}
