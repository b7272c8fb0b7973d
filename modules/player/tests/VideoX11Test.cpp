// The video window on the X display with the sound server: clips made by
// the ffmpeg tool play, their pictures move, the null sink's monitor hears
// them, a second file replaces the first and the close button reports.
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "CallerTokens.h"
#include "MediaClips.h"
#include "PlayerModule.h"
#include "PlayerTestApp.h"
#include "VlcCore.h"
#include "VlcPlayer2.h"
#include "sound/PulseCapture.h"
#include "tests/support/EventWait.h"

using player_test::EventLog;
using test_support::WaitUntil;

namespace {

// clang-format off
std::string Mp4Clip()
{
    // A name with a blank and CJK: a local file all the same.
    return clips::Make("片段 一.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=3",
                                     "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3",
                                     "-af", "volume=4", "-ac", "2", "-c:v", "libx264", "-preset", "ultrafast",
                                     "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

// Lasts two seconds against the three of the other clip, so the length in the time text tells
// which file is playing. The name begins with a dash and contains http, yet must be opened as a
// local file. MPEG-4 with PCM sound also takes other decoders than H.264 with AAC.
std::string AviClip()
{
    return clips::Make("-http.avi", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                                     "-f", "lavfi", "-i", "sine=frequency=660:sample_rate=44100:duration=2",
                                     "-af", "volume=4", "-ac", "2", "-c:v", "mpeg4", "-q:v", "5", "-c:a",
                                     "pcm_s16le", "-shortest"});
}
// clang-format on

// Loud frames heard on the default sink's monitor.
class Monitor {
public:
    bool Open()
    {
        std::string error;
        const bool ok = capture_.Open(
            plat::PulseCapture::Device::SystemSound, 44100, 2,
            [this](const void* data, std::size_t bytes, std::chrono::steady_clock::time_point) {
                // The samples are 16 bits wide and the two channels alternate, so bytes / 2 is the
                // number of samples and a step of 2 reads the first channel only. Each loud sample
                // thus counts as one frame.
                const auto* s = static_cast<const int16_t*>(data);
                long loud = 0;
                for (std::size_t i = 0; i < bytes / 2; i += 2)
                    loud += std::abs(s[i]) > 3000 ? 1 : 0;
                loud_ += loud;
            },
            &error);
        // The cause is recorded here; the false result lets the caller's ASSERT_TRUE end the test.
        if (!ok)
            ADD_FAILURE() << "monitor: " << error;
        return ok;
    }
    long Loud() const { return loud_.load(); }
    // The count only grows otherwise, so sound left over from one file would satisfy the check for
    // the next.
    void Reset() { loud_.store(0); }

private:
    plat::PulseCapture capture_;
    // Atomic because the capture callback adds to it while the test polls it.
    std::atomic<long> loud_{0};
};

// A grey-level signature of the video area as the screen shows it.
std::vector<int> Picture(QWidget* area)
{
    std::vector<int> out;
    // The picture is read from the screen and not rendered from the widget, because libVLC draws
    // into the native window past Qt's own painting.
    const QPoint at = area->mapToGlobal(QPoint(0, 0));
    const QImage img = QGuiApplication::primaryScreen()
                           ->grabWindow(0, at.x(), at.y(), area->width(), area->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    // Takes one pixel from the middle of each 16 by 16 block: an area of 320 by 240 gives 20 * 15
    // = 300 values. Each value is the sum of three channels and so lies between 0 and 765.
    for (int y = 8; y < img.height(); y += 16)
        for (int x = 8; x < img.width(); x += 16) {
            const QRgb p = img.pixel(x, y);
            out.push_back(qRed(p) + qGreen(p) + qBlue(p));
        }
    return out;
}

// True when more than a quarter of the samples are brighter than 60 of 765, so a nearly black area
// does not pass. Of 300 samples at least 76 must be bright. An empty signature is not lit, since 0
// > 0 is false.
bool Lit(const std::vector<int>& p)
{
    int lit = 0;
    for (int v : p)
        lit += v > 60 ? 1 : 0;
    return lit > static_cast<int>(p.size()) / 4;
}

// The module on a real display, with a log as its main window. Without a display the tests are
// skipped and do not fail.
class VideoOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing DISPLAY ends the condition before OnDisplay creates the application. With one
        // set, the platform may still be another than xcb, which the second half finds out.
        if (!std::getenv("DISPLAY") || !player_test::OnDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(m.Init(tav_token::kPlayer));
        m.SetMainHwnd(log.Hwnd());
        v = m.Video();
        ASSERT_NE(v, nullptr);
    }
    // Releases the module while log still exists. GoogleTest also calls this after a skipped
    // SetUp, so Release must cope with a module that was never initialised.
    void TearDown() override { m.Release(); }
    // Waits until the time text shows a length and an elapsed second.
    bool PlaysWithLength(const char* length)
    {
        // length is the tail of the text with its slash and bracket, such as /00:00:03]. An empty
        // text does not end that way, and one that begins with zero elapsed seconds is refused, so
        // success means that the time has moved.
        return WaitUntil(
            [&] {
                const QString t = v->TimeTextShown();
                return t.endsWith(QLatin1String(length)) && !t.startsWith(QLatin1String("[00:00:00"));
            },
            10000);
    }
    PlayerModule m;
    EventLog log;
    VlcPlayer2* v = nullptr;
};

} // namespace

// libVLC plays on its own threads through uninstrumented libraries (the
// sound client, fontconfig) that ThreadSanitizer cannot follow: playing
// stays out of its build (AddressSanitizer runs it).
#if !defined(__SANITIZE_THREAD__)
TEST_F(VideoOnDisplay, PlaysSeesAndHearsThenASecondFileReplacesTheFirst)
{
    // Both clips are made before the first one plays, so that encoding does not eat into its three
    // seconds.
    const std::string mp4 = Mp4Clip(), avi = AviClip();
    ASSERT_FALSE(mp4.empty());
    ASSERT_FALSE(avi.empty());
    Monitor monitor;
    ASSERT_TRUE(monitor.Open());

    m.PlayFile(mp4.c_str());
    EXPECT_EQ(log.Count(1, v->Hwnd()), 1);
    ASSERT_TRUE(WaitUntil([&] { return v->isVisible(); }));
    ASSERT_TRUE(PlaysWithLength("/00:00:03]")) << v->TimeTextShown().toStdString();
    std::vector<int> first;
    // The condition stores each picture in first, which therefore holds the one that passed Lit.
    // The next wait compares new pictures with exactly that one.
    ASSERT_TRUE(WaitUntil([&] { return Lit(first = Picture(v->VideoArea())); })) << "no picture";
    EXPECT_TRUE(WaitUntil([&] { return Picture(v->VideoArea()) != first; })) << "the picture does not change";
    // 4410 frames are a tenth of a second at 44100 per second. Only samples beyond 3000 count, so
    // somewhat more of the tone has to be heard.
    EXPECT_TRUE(WaitUntil([&] { return monitor.Loud() > 4410; }, 8000)) << "nothing heard: " << monitor.Loud();
    EXPECT_GT(v->Seek().FilledWidth(), 0);

    // The second file plays in the same window; its own length shows.
    const HWND window = v->Hwnd();
    // Played without closing the first file: the window and its handle stay the same, and the
    // count of event 1 goes up to 2.
    m.PlayFile(avi.c_str());
    EXPECT_EQ(m.Video(), v);
    EXPECT_EQ(log.Count(1, window), 2);
    ASSERT_TRUE(PlaysWithLength("/00:00:02]")) << v->TimeTextShown().toStdString();
    EXPECT_TRUE(WaitUntil([&] { return Lit(Picture(v->VideoArea())); }));
    // Reset only once the second file's length shows; any earlier, the sound of the first clip
    // could be counted for the second.
    monitor.Reset();
    EXPECT_TRUE(WaitUntil([&] { return monitor.Loud() > 2000; }, 8000)) << "nothing heard of the second file";

    v->CloseDlg();
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(v->Core().IsPlaying());
    EXPECT_EQ(log.Count(3, window), 1);
    EXPECT_EQ(log.events.back().code, 3u);
}

TEST_F(VideoOnDisplay, PressOnTheSeekBarPausesAndTheReleaseJumps)
{
    const std::string mp4 = Mp4Clip();
    ASSERT_FALSE(mp4.empty());
    m.PlayFile(mp4.c_str());
    ASSERT_TRUE(PlaysWithLength("/00:00:03]"));
    const QRect bar = v->Seek().Rect();
    // Five sixths of the way along a clip of 3000 ms is 2500 ms, the value expected after the
    // press.
    const QPoint at(bar.left() + bar.width() * 5 / 6, bar.center().y());
    // buttons is the state after the event, as Qt reports it: the left button is still held in a
    // press and no longer in a release.
    auto mouse = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(v->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    // A move without a button comes first, so that the window works out the hit code under the
    // pointer before the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(v->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(v, &move);
    EXPECT_EQ(v->HitCodeNow(), player::kHitSeek);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(v->PlayButtonState(), 0);
    // The button changes at once, but libVLC pauses on its own threads, so this has to be waited
    // for.
    EXPECT_TRUE(WaitUntil([&] { return !v->Core().IsPlaying(); }));
    // The tolerance covers whole-pixel positions and a clip whose length is not exactly 3000 ms.
    EXPECT_NEAR(static_cast<double>(v->Seek().Value()), 2500.0, 60.0);
    mouse(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_EQ(v->PlayButtonState(), 1);
    EXPECT_TRUE(WaitUntil([&] { return v->TimeTextShown().startsWith(QLatin1String("[00:00:02/")); }))
        << v->TimeTextShown().toStdString();
}

TEST_F(VideoOnDisplay, ADamagedFileLeavesABlackAreaAndTheWindowAnswers)
{
    const std::string broken = clips::Dir() + "broken.mp4";
    {
        // The inner scope closes the file, so the bytes are written out before the player opens
        // it.
        QFile f(QString::fromStdString(broken));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray junk(200000, '\0');
        // A formula and not random numbers, so each run plays the same bytes. For i up to 199999
        // the product stays near 1.58 billion and fits an int; beyond about 271000 bytes it would
        // not.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = static_cast<char>((i * 7919) ^ (i >> 3));
        f.write(junk);
    }
    m.PlayFile(broken.c_str());
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(log.Count(1, v->Hwnd()), 1);
    // That nothing happens cannot be waited for by a condition, so the player gets a fixed time to
    // try the file before the checks.
    test_support::ServeFor(1500);
    EXPECT_TRUE(v->TimeTextShown().isEmpty()) << v->TimeTextShown().toStdString();
    EXPECT_FALSE(Lit(Picture(v->VideoArea())));
    // The window still answers: the next file plays.
    const std::string mp4 = Mp4Clip();
    m.PlayFile(mp4.c_str());
    EXPECT_TRUE(PlaysWithLength("/00:00:03]")) << v->TimeTextShown().toStdString();
}

TEST_F(VideoOnDisplay, EdgesResizeTheWindowAndTheTitleBandDoesNot)
{
    // The file does not exist, but the window opens all the same, which is all that resizing
    // needs.
    m.PlayFile("/nonexistent/clip.mp4");
    // Sends a whole drag: a hover to set the hit code, a press, a move with the button held and a
    // release. Local and global positions shift by the same amount, as with a real pointer.
    auto drag = [&](QPoint from, QPoint by) {
        const QPoint g = v->mapToGlobal(from);
        QMouseEvent hover(QEvent::MouseMove, QPointF(from), QPointF(g), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &hover);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), QPointF(g), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(v, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(g + by), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(v, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(from + by), QPointF(g + by), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v, &release);
    };
    const QRect before = v->geometry();
    // Three pixels inside the right border is within the edge zone, and y 200 is well below the
    // title band.
    drag(QPoint(v->width() - 3, 200), QPoint(60, 0));
    EXPECT_EQ(v->width(), before.width() + 60);
    drag(QPoint(200, v->height() - 3), QPoint(0, 40));
    EXPECT_EQ(v->height(), before.height() + 40);
    // The layout must follow the new size. At 640 by 480 the video area would cover y 24 to 426
    // and the seek bar y 428 to 443, each with 6 pixels left free at the sides.
    EXPECT_EQ(v->VideoArea()->geometry(), QRect(6, 24, v->width() - 12, v->height() - 77));
    EXPECT_EQ(v->Seek().Rect(), QRect(6, v->height() - 52, v->width() - 12, 16));
    const QSize sized = v->size();
    drag(QPoint(v->width() - 3, 25), QPoint(80, 0)); // the title band's corner
    EXPECT_EQ(v->size(), sized);
}
#endif
