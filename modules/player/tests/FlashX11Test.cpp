// The Flash window on the X display: a SWF made by the ffmpeg tool plays in
// Ruffle and changes, a left click halts it and a second resumes it, a right
// click does nothing; an FLV plays through libVLC; without Ruffle's files the
// window stays empty and still reports.
#include <QFile>
#include <QMouseEvent>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "CallerTokens.h"
#include "FlashPlayer.h"
#include "MediaClips.h"
#include "PathUtil.h"
#include "PlayerModule.h"
#include "PlayerTestApp.h"
#include "tests/support/EventWait.h"

using player_test::EventLog;
using test_support::WaitUntil;

namespace {

// clang-format off
std::string SwfClip()
{
    // A moving test pattern of 320x240, 10 frames a second for 30 seconds, so two grabs of the
    // screen can differ. The tests take an empty path as a clip that could not be made.
    return clips::Make("movie.swf", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=10:duration=30",
                                     "-c:v", "flv1", "-f", "swf"});
}

// Unused where the FLV test is compiled out, in the web view program and under the thread
// sanitizer.
[[maybe_unused]] std::string FlvClip()
{
    return clips::Make("clip.flv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=10",
                                    "-c:v", "flv1", "-an"});
}
// clang-format on

std::vector<int> Picture(QWidget* w)
{
    // Reads the screen and not the widget, so pictures drawn there by libVLC or the web engine
    // count as well. Whatever covers the widget would be read too.
    std::vector<int> out;
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    const QImage img = QGuiApplication::primaryScreen()
                           ->grabWindow(0, at.x(), at.y(), w->width(), w->height())
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    // One sample every 16 pixels, starting at 8: a 320x240 area gives 20 times 15, so 300 sums of
    // red, green and blue between 0 and 765.
    for (int y = 8; y < img.height(); y += 16)
        for (int x = 8; x < img.width(); x += 16) {
            const QRgb p = img.pixel(x, y);
            out.push_back(qRed(p) + qGreen(p) + qBlue(p));
        }
    return out;
}

bool Lit(const std::vector<int>& p)
{
    int lit = 0;
    for (int v : p)
        lit += v > 60 ? 1 : 0;
    // More than a quarter of the samples must be above 60: of 300 at least 76. An empty grab is
    // not lit, as 0 is not greater than 0.
    return lit > static_cast<int>(p.size()) / 4;
}

void Click(QWidget* target, Qt::MouseButton button)
{
    // The events go straight to the widget, at its centre, so the real pointer does not move. The
    // press lists the button as held and the release lists none, as Qt reports a real click.
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    const QPointF global = target->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class FlashOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves SetUp at once, but GoogleTest still runs TearDown, so Release is then
        // called on a module that was never initialised.
        if (!std::getenv("DISPLAY") || !player_test::OnDisplay())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(m.Init(tav_token::kPlayer));
        // The log's window becomes the main window before a file is played, so that the player's
        // events can be counted.
        m.SetMainHwnd(log.Hwnd());
        f = m.Flash();
        ASSERT_NE(f, nullptr);
    }
    void TearDown() override
    {
        m.Release();
        // The folder is a static setting and would otherwise carry over into the next test.
        FlashPlayer::SetPlayerDirForTests(QString());
    }
    // The movie's state as the player reports it, once it has answered.
    bool Playing()
    {
        // An answer may come after the wait has given up: it goes to shared state.
        auto state = std::make_shared<std::pair<bool, bool>>(false, false);
        // The first of the pair tells that an answer came, the second is the answer. The callback
        // holds its own share of the state, so the pair outlives this call.
        f->AskPlaying([state](bool p) { *state = {true, p}; });
        WaitUntil([&] { return state->first; }, 5000);
        // Without an answer within 5 seconds this is false, the same as for a halted movie.
        return state->second;
    }
    PlayerModule m;
    EventLog log;
    FlashPlayer* f = nullptr;
};

} // namespace

// Qt WebEngine's Chromium is not sanitizer-clean (its own new/delete pairs
// differ in size): the web view's tests are a program of their own
// (player_web_tests), never sanitized.
#if defined(TAV_WEB_VIEW_TESTS)
TEST_F(FlashOnDisplay, SwfPlaysAndClicksHaltAndResumeIt)
{
    const std::string swf = SwfClip();
    ASSERT_FALSE(swf.empty());
    // Set before PlayFile, so that this file is already played with Ruffle's files from here.
    FlashPlayer::SetPlayerDirForTests(QStringLiteral(TAV_BIN_DIR "/ruffle"));
    ASSERT_TRUE(QFile::exists(QStringLiteral(TAV_BIN_DIR "/ruffle/ruffle.js"))) << "Ruffle is not installed";

    m.PlayFile(swf.c_str());
    EXPECT_EQ(log.Count(1, f->Hwnd()), 1);
    ASSERT_NE(f->WebView(), nullptr);
    // Each Playing() may itself wait up to 5 seconds; the 60 seconds cover the start of the web
    // engine and of Ruffle.
    ASSERT_TRUE(WaitUntil([&] { return Playing(); }, 60000)) << "the movie does not play";
    QWidget* view = f->WebView();
    std::vector<int> first;
    // The assignment inside the condition keeps the very grab that was found lit, and the next
    // wait compares later grabs with it.
    ASSERT_TRUE(WaitUntil([&] { return Lit(first = Picture(view)); }, 20000)) << "no picture";
    EXPECT_TRUE(WaitUntil([&] { return Picture(view) != first; }, 10000)) << "the picture does not change";

    // QWebEngineView takes its input through a child widget that it names as focus proxy; events
    // sent to the view itself would not reach the page.
    QWidget* input = view->focusProxy() ? view->focusProxy() : view;
    Click(input, Qt::LeftButton);
    // The page handles the click in its own time, so the state is polled until it changes.
    EXPECT_TRUE(WaitUntil([&] { return !Playing(); }, 5000)) << "a click does not halt it";
    Click(input, Qt::RightButton);
    EXPECT_FALSE(Playing());
    Click(input, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return Playing(); }, 5000)) << "a second click does not resume it";
    Click(input, Qt::RightButton);
    EXPECT_TRUE(Playing());

    f->CloseDlg();
    EXPECT_FALSE(f->isVisible());
    // Closing drops the web view, so view and input must not be used after it.
    EXPECT_EQ(f->WebView(), nullptr);
    EXPECT_EQ(log.Count(3, f->Hwnd()), 1);
}
#endif

#if defined(TAV_WEB_VIEW_TESTS)
// What the page itself may reach, as the web engine enforces it: its scheme
// serves the player's files but nothing outside their folder, and an inline
// script, a request, a picture or a frame of another origin goes nowhere.
TEST_F(FlashOnDisplay, ThePageReachesNothingButItsOwnFiles)
{
    QTcpServer other;
    // Without a port given, the system picks a free one on the loopback address; the probe learns
    // it below.
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    int reached = 0;
    QObject::connect(&other, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied and each
        // of them counted.
        while (QTcpSocket* s = other.nextPendingConnection()) {
            ++reached;
            s->deleteLater();
        }
    });
    const std::string swf = SwfClip();
    ASSERT_FALSE(swf.empty());
    FlashPlayer::SetPlayerDirForTests(QStringLiteral(TAV_BIN_DIR "/ruffle"));
    m.PlayFile(swf.c_str());
    ASSERT_NE(f->WebView(), nullptr);
    // A playing movie shows that the page is loaded, so the probe runs in that page and under its
    // policy.
    ASSERT_TRUE(WaitUntil([&] { return Playing(); }, 60000)) << "the movie does not play";

    // A request stores its HTTP status, -1 for an error or -2 when the call itself throws. arg()
    // fills only the lowest-numbered marker, %1, with the port. The escapes %2F and %2E look like
    // marker 2 and stay whole for that reason; a second arg() would break them.
    const QString probe = QStringLiteral(R"JS(
(function (port) {
  const other = "http://127.0.0.1:" + port;
  window.probe = {};
  const ask = function (name, url) {
    const x = new XMLHttpRequest();
    x.onload = function () { window.probe[name] = x.status; };
    x.onerror = function () { window.probe[name] = -1; };
    try { x.open("GET", url); x.send(); } catch (e) { window.probe[name] = -2; }
  };
  ask("own", "tavflash://player/ruffle.js");
  ask("up", "tavflash://player/..%2Fruffle%2Fruffle.js");
  ask("passwd", "tavflash://player/%2E%2E%2F%2E%2E%2F%2E%2E%2Fetc%2Fpasswd");
  ask("host", "tavflash://elsewhere/ruffle.js");
  ask("other", other + "/xhr");
  window.fetch(other + "/fetch").then(function () { window.probe.fetch = 1; },
                                       function () { window.probe.fetch = -1; });
  const script = document.createElement("script");
  script.textContent = "window.probe.inline = 1;";
  document.head.appendChild(script);
  const img = document.createElement("img");
  img.src = other + "/img";
  document.body.appendChild(img);
  const frame = document.createElement("iframe");
  frame.src = other + "/frame";
  document.body.appendChild(frame);
  return true;
})(%1);
)JS")
                              .arg(other.serverPort());
    QWebEnginePage* page = f->WebView()->page();
    // Shared, because runJavaScript answers later and its callback may outlive a failed ASSERT.
    auto ran = std::make_shared<bool>(false);
    page->runJavaScript(probe, [ran](const QVariant& v) { *ran = v.toBool(); });
    ASSERT_TRUE(WaitUntil([&] { return *ran; }, 10000)) << "the probe did not run";
    auto results = std::make_shared<QVariantMap>();
    // Each round asks for a fresh copy of window.probe, then lets events run for 100 ms through a
    // wait whose condition never holds, so that the answer can arrive.
    const auto read = [&] {
        page->runJavaScript(QStringLiteral("window.probe"), [results](const QVariant& v) { *results = v.toMap(); });
        WaitUntil([] { return false; }, 100);
        // Six names are expected: own, up, passwd, host, other and fetch. An inline script that
        // ran would add a seventh.
        return results->size() >= 6;
    };
    ASSERT_TRUE(WaitUntil(read, 15000)) << "answers: " << results->size();
    EXPECT_EQ(results->value(QStringLiteral("own")).toInt(), 200);
    // A refused request leaves -1, -2 or a status of 0, all below 1; a served one would leave 200.
    for (const char* refused : {"up", "passwd", "host", "other", "fetch"})
        EXPECT_LT(results->value(QString::fromLatin1(refused)).toInt(), 1) << refused;
    EXPECT_FALSE(results->contains(QStringLiteral("inline"))) << "an inline script ran";
    // The picture and the frame store nothing in window.probe, so the server's count is what would
    // show them.
    EXPECT_EQ(reached, 0) << "the page reached another origin";
    f->CloseDlg();
}
#endif

#if !defined(TAV_WEB_VIEW_TESTS)
TEST_F(FlashOnDisplay, WithoutRuffleTheWindowStaysEmptyAndReports)
{
    const std::string swf = SwfClip();
    ASSERT_FALSE(swf.empty());
    // A folder that does not exist stands for a missing Ruffle; the window has to open and report
    // even so.
    FlashPlayer::SetPlayerDirForTests(QStringLiteral("/nonexistent/ruffle"));
    m.PlayFile(swf.c_str());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Control(), nullptr);
    EXPECT_EQ(log.Count(1, f->Hwnd()), 1);
    // The module writes its log beside the executable; the line looked for names the reason for
    // the empty window.
    QFile logFile(GetExeDir() + QStringLiteral("tavPlayer.log"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(logFile.readAll().contains("no SWF player"));
}

// libVLC's own threads are not instrumented.
#if !defined(__SANITIZE_THREAD__)
TEST_F(FlashOnDisplay, FlvPlaysThroughLibVlcAndAClickPausesIt)
{
    const std::string flv = FlvClip();
    ASSERT_FALSE(flv.empty());
    m.PlayFile(flv.c_str());
    EXPECT_EQ(log.Count(1, f->Hwnd()), 1);
    // Here the picture comes from libVLC, so the test grabs and clicks Control() and needs neither
    // a web view nor Ruffle's folder.
    QWidget* area = f->Control();
    ASSERT_NE(area, nullptr);
    std::vector<int> first;
    ASSERT_TRUE(WaitUntil([&] { return Lit(first = Picture(area)); }, 10000)) << "no picture";
    EXPECT_TRUE(WaitUntil([&] { return Picture(area) != first; })) << "the picture does not change";
    // Asked before the click, so that the halt seen next is the click's doing and not a clip that
    // never started.
    ASSERT_TRUE(Playing());
    Click(area, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !Playing(); }));
    Click(area, Qt::RightButton);
    EXPECT_FALSE(Playing());
    Click(area, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return Playing(); }));
    f->CloseDlg();
    EXPECT_EQ(log.Count(3, f->Hwnd()), 1);
}
#endif
#endif // !TAV_WEB_VIEW_TESTS
