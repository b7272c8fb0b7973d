/*
 * Runs the player module with its video and Flash windows and checks what its caller can observe:
 * which window shows, what the buttons and texts say and which events reach the main window. An
 * EventLog takes the part of the main window; code 1 arrives when a file is opened and code 3 when
 * a window is closed. The paths lead to files that do not exist, so the tests cover the windows
 * and events but not playing.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include "CallerTokens.h"
#include "FlashPlayer.h"
#include "PlayerModule.h"
#include "PlayerTestApp.h"
#include "VlcCore.h"
#include "VlcPlayer2.h"
#include "tests/support/EventWait.h"

using player_test::EventLog;
using test_support::WaitUntil;

namespace {

// Gives each test a new module with both windows built. log is declared after m and so is
// destroyed before it: the module outlives its main window here.
class PlayerWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget, and Init builds the windows.
        player_test::App();
        ASSERT_TRUE(m.Init(tav_token::kPlayer));
        m.SetMainHwnd(log.Hwnd());
        ASSERT_NE(m.Video(), nullptr);
        ASSERT_NE(m.Flash(), nullptr);
    }
    PlayerModule m;
    EventLog log;
};

} // namespace

// Without the right token there are no windows, and the calls do nothing instead of failing. The
// same object can still be initialised afterwards, and its windows then stay hidden until a file
// is played.
TEST(PlayerModuleGate, WrongTokenLeavesItInert)
{
    player_test::App();
    PlayerModule m;
    EventLog log;
    EXPECT_EQ(m.SetMainHwnd(log.Hwnd()), nullptr); // before init: forgotten
    EXPECT_FALSE(m.Init("tavPlayer-wrong"));
    EXPECT_FALSE(m.Init(nullptr));
    EXPECT_EQ(m.Video(), nullptr);
    m.PlayFile("/nonexistent/a.mp4");
    m.TempHideVideo();
    m.TempReshowVideo();
    EXPECT_TRUE(log.events.empty());

    EXPECT_TRUE(m.Init(tav_token::kPlayer));
    VlcPlayer2* video = m.Video();
    ASSERT_NE(video, nullptr);
    EXPECT_FALSE(video->isVisible());
    EXPECT_FALSE(m.Flash()->isVisible());
    EXPECT_TRUE(m.Init(tav_token::kPlayer));
    EXPECT_EQ(m.Video(), video); // no second pair
    EXPECT_EQ(m.SetMainHwnd(nullptr), nullptr);
    m.PlayFile("/nonexistent/a.swf");
    EXPECT_TRUE(log.events.empty()); // no main window yet
    m.Release();
    EXPECT_EQ(m.Video(), nullptr);
    // A second release in a row must be harmless, although the windows are already gone.
    m.Release();
}

TEST_F(PlayerWindows, FilesGoToTheirWindowByExtension)
{
    const struct {
        const char* path;
        bool video, flash;
    } cases[] = {
        {"/nonexistent/a.mkv", false, false},     {"/nonexistent/mp4", false, false},
        {"/nonexistent/a.mp4.txt", false, false}, {"/nonexistent/A.MP4", true, false},
        {"/nonexistent/a.FLV", false, true},
    };
    for (const auto& c : cases) {
        // A window left open by the row before would spoil this one. The log is cleared after the
        // closing, so that events of the closing do not count.
        m.Video()->CloseDlg();
        m.Flash()->CloseDlg();
        log.events.clear();
        m.PlayFile(c.path);
        EXPECT_EQ(m.Video()->isVisible(), c.video) << c.path;
        EXPECT_EQ(m.Flash()->isVisible(), c.flash) << c.path;
        EXPECT_EQ(log.Count(1, m.Video()->Hwnd()), c.video ? 1 : 0) << c.path;
        EXPECT_EQ(log.Count(1, m.Flash()->Hwnd()), c.flash ? 1 : 0) << c.path;
    }
}

TEST_F(PlayerWindows, TempHideBringsBackOnlyWhatWasShowing)
{
    const struct {
        bool video, flash;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        // Set directly and not through PlayFile, so that each combination is reached without
        // opening a file.
        m.Video()->setVisible(c.video);
        m.Flash()->setVisible(c.flash);
        log.events.clear();
        m.TempHideVideo();
        EXPECT_FALSE(m.Video()->isVisible());
        EXPECT_FALSE(m.Flash()->isVisible());
        m.TempReshowVideo();
        EXPECT_EQ(m.Video()->isVisible(), c.video);
        EXPECT_EQ(m.Flash()->isVisible(), c.flash);
        // The flags are spent: a second reshow brings back nothing.
        m.Video()->hide();
        m.Flash()->hide();
        m.TempReshowVideo();
        EXPECT_FALSE(m.Video()->isVisible());
        EXPECT_FALSE(m.Flash()->isVisible());
        // Hiding for a while is neither an opening nor a closing, so the main window hears nothing
        // of it.
        EXPECT_EQ(log.Count(1) + log.Count(3), 0);
    }
}

TEST_F(PlayerWindows, StopBeforeTheFirstTimeEventAndClose)
{
    VlcPlayer2* v = m.Video();
    m.PlayFile("/nonexistent/clip.mp4");
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->PlayButtonState(), 1);
    v->Stop();
    // No time event has brought a length yet, so only the elapsed part is there.
    EXPECT_EQ(v->TimeTextShown().toStdString(), "[00:00:00");
    EXPECT_EQ(v->PlayButtonState(), 0);
    v->CloseDlg();
    EXPECT_FALSE(v->isVisible());
    EXPECT_TRUE(v->IsClosed());
    EXPECT_EQ(log.Count(3, v->Hwnd()), 1);

    // No event 3 to a main window that is gone.
    {
        // This log is destroyed at the closing brace, which leaves the module with the handle of a
        // window that no longer exists.
        EventLog gone;
        m.SetMainHwnd(gone.Hwnd());
    }
    m.PlayFile("/nonexistent/clip.mp4");
    v->CloseDlg();
    // Still the one event from the first closing: log is no longer the registered main window and
    // must not hear of the second.
    EXPECT_EQ(log.Count(3), 1);
}

TEST_F(PlayerWindows, SoundButtonMutesAndBringsBackTheSlider)
{
    VlcPlayer2* v = m.Video();
    v->MoveSlider(35);
    v->ToggleMute();
    EXPECT_EQ(v->SliderPosition(), 0);
    EXPECT_EQ(v->SoundButtonState(), 1);
    v->ToggleMute();
    EXPECT_EQ(v->SliderPosition(), 35);
    EXPECT_EQ(v->SoundButtonState(), 0);
    // At 0 by hand the button shows the muted picture, and the next toggle changes only the
    // picture because the position it brings back is 0 too.
    v->MoveSlider(0);
    EXPECT_EQ(v->SoundButtonState(), 1);
    v->ToggleMute();
    EXPECT_EQ(v->SliderPosition(), 0);
    EXPECT_EQ(v->SoundButtonState(), 0);
}

TEST_F(PlayerWindows, ReleaseClosesWithoutEvents)
{
    m.PlayFile("/nonexistent/clip.mp4");
    // Drops the event of the opening, so that whatever is in the log afterwards comes from
    // Release.
    log.events.clear();
    m.Release();
    EXPECT_EQ(m.Video(), nullptr);
    EXPECT_TRUE(log.events.empty());
}
