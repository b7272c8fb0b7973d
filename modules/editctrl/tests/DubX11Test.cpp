// The dub tool under a real X display with the test server's sound: a tone
// plays into the null sink while the default source is its monitor, so the
// "microphone" hears the tone. A range is marked by clicking the strip and
// the mark button, the narration is recorded over it, and the saved copy
// holds the tone in the range and the clip's own sound outside it.
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "EditCtrlTestUtil.h"
#include "EditTestUtil.h"
#include "Edit_Player.h"
#include "Edit_Player_Wav.h"
#include "EditCtrlModules.h"
#include "VideoDub.h"
#include "VideoPlayer.h"
#include <QScrollBar>

// Last: X11's macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include "tests/support/FakeInput.h"

using namespace editctrltest;
namespace fs = std::filesystem;

namespace {

// The test's own client of the display, which survives X errors (a window
// that vanishes meanwhile).
Display* Xd()
{
    static Display* d = fake_input::OpenClient();
    return d;
}

void ClickAt(const QPoint& global)
{
    Display* d = Xd();
    ASSERT_NE(d, nullptr);
    XTestFakeMotionEvent(d, -1, global.x(), global.y(), 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
}

void Click(QWidget* w, QPoint at = {})
{
    ClickAt(w->mapToGlobal(at.isNull() ? w->rect().center() : at));
}

// The window's place and size on the X server are those the widget has.
bool PlacedOnServer(QWidget* top)
{
    Display* d = Xd();
    const Window w = static_cast<Window>(top->winId());
    XWindowAttributes a{};
    int x = 0, y = 0;
    Window child = 0;
    if (!XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return false;
    const QPoint at = top->mapToGlobal(QPoint(0, 0));
    return a.map_state == IsViewable && a.width == top->width() && a.height == top->height() && x == at.x() &&
           y == at.y();
}

QString Pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Mono samples of a file's sound at 22050 Hz.
std::vector<std::int16_t> Samples(const std::string& path)
{
    const std::string raw = edittest::MakeTempDir() + "/sound.raw";
    if (edittest::Tool({"-loglevel", "error", "-i", "file:" + path, "-vn", "-ac", "1", "-ar", "22050", "-f", "s16le",
                        "file:" + raw}) != 0)
        return {};
    const std::string data = edittest::ReadFile(raw);
    std::vector<std::int16_t> s(data.size() / 2);
    std::memcpy(s.data(), data.data(), s.size() * 2);
    return s;
}

// The raw 16-bit samples in the file hold sound, not only silence.
bool Loud(const std::string& path)
{
    const std::string data = edittest::ReadFile(path);
    for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        std::int16_t v = 0;
        std::memcpy(&v, data.data() + i, 2);
        if (std::abs(v) > 2000)
            return true;
    }
    return false;
}

// Sign changes per second over 50 ms from t: twice the frequency of a tone.
double Crossings(const std::vector<std::int16_t>& s, double t)
{
    const auto a = static_cast<std::size_t>(t * 22050);
    const std::size_t n = 22050 / 20;
    int c = 0;
    for (std::size_t i = a + 1; i < a + n && i < s.size(); ++i)
        c += (s[i - 1] < 0) != (s[i] < 0);
    return c * 20.0;
}

} // namespace

TEST(DubX11, NarrationOverAMarkedRangeFromTheMicrophone)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs an X display";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    ASSERT_TRUE(SetupDialogs());
    ASSERT_NE(Xd(), nullptr);
    theEditCtrlModules.tavReocrdLoad.Load();
    ASSERT_TRUE(theEditCtrlModules.tavReocrdLoad.tavRecord_Audio_SetState);
    const std::string dir = edittest::MakeTempDir() + "/配音 x";
    fs::create_directories(dir);
    const std::string clip = dir + "/课.mp4";
    edittest::ClipSpec spec;
    spec.seconds = 6; // a 440 Hz tone
    ASSERT_TRUE(edittest::MakeClip(clip, spec));

    // The "microphone": a 1 kHz tone through the null sink's monitor.
    const QString source = Pactl({"get-default-source"});
    const QString sink = Pactl({"get-default-sink"});
    ASSERT_FALSE(sink.isEmpty());
    Pactl({"set-default-source", sink + ".monitor"});
    ASSERT_EQ(Pactl({"get-default-source"}), sink + ".monitor") << source.toStdString();
    struct Restore {
        QString source;
        ~Restore() { Pactl({"set-default-source", source}); }
    } restore{source};
    // A null sink renders as far ahead as its clients allow (by default
    // seconds, in one go), so a monitor stream that opens later would hear
    // nothing for that long: a reader with a short latency on the monitor,
    // as a microphone has, keeps it rendering in small steps. The tone plays
    // from a client of its own with the server's default buffer, so a busy
    // test process cannot starve it.
    // A sink that was idle has rendered up to seconds of silence ahead
    // before the reader came, and a lower latency does not take that back:
    // the tone becomes sound only once the sink has played that silence out.
    // Until then no monitor stream hears it, so the recording starts only
    // after the reader has heard the tone.
    auto count = [](const char* what) {
        const QString list = Pactl({"list", "short", QString::fromLatin1(what)});
        return list.isEmpty() ? 0 : list.count('\n') + 1;
    };
    struct Child {
        QProcess p;
        ~Child()
        {
            p.kill();
            p.waitForFinished(10000);
        }
    } reader, tone;
    const int outputs = count("source-outputs");
    const std::string heard = dir + "/monitor.raw";
    reader.p.setStandardOutputFile(QString::fromStdString(heard));
    reader.p.start(QStringLiteral("parec"), {"--raw", "--latency-msec=20", "--format=s16le", "--rate=8000",
                                             "--channels=1", "-d", sink + ".monitor"});
    ASSERT_TRUE(WaitUntil([&] { return count("source-outputs") > outputs; }, 10000)) << "the monitor is read";
    const std::string toneFile = dir + "/tone.wav";
    ASSERT_EQ(edittest::Tool({"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=44100:duration=60", "-ac", "2",
                              "file:" + toneFile}),
              0);
    const int inputs = count("sink-inputs");
    tone.p.start(QStringLiteral("paplay"), {QString::fromStdString(toneFile)});
    ASSERT_TRUE(WaitUntil([&] { return count("sink-inputs") > inputs; }, 10000)) << "the tone plays";
    ASSERT_TRUE(WaitUntil([&] { return Loud(heard); }, 10000)) << "the monitor hears the tone";

    Prompts prompts;
    VideoDub dlg;
    dlg.show();
    prompts.files << QString::fromStdString(clip);
    Click(dlg.Button(VideoDub::kOpen));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Button(VideoDub::kMark)->isEnabled(); }, 60000));
    ASSERT_TRUE(WaitUntil([&] { return dlg.isMaximized() || dlg.width() > 1000; }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return PlacedOnServer(&dlg); }, 5000)) << "the maximised layout reaches the X server";
    Edit_Player_Wav* strip = dlg.Pane()->strip;
    const int y = strip->viewport()->height() / 2;
    // Head at 2 s, tail at 4 s: a click on the strip, then the mark button.
    // (the paused player may still report the time of the sound it holds)
    for (int column : {20, 40}) {
        // The pane takes no new position while a seek is on its way.
        ASSERT_TRUE(WaitUntil([&] { return !dlg.Pane()->player->SeekPending(); }, 5000));
        Click(strip->viewport(), QPoint(column, y));
        ASSERT_TRUE(WaitUntil(
            [&] { return strip->marks.position >= column * 100 && strip->marks.position < column * 100 + 500; }, 5000))
            << strip->marks.position;
        Click(dlg.Button(VideoDub::kMark));
        ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(strip->marks.marks.size()) == column / 20; }, 5000));
    }
    std::vector<int> range;
    dlg.Pane()->GetMarks(&range);
    ASSERT_EQ(range.size(), 2u);
    EXPECT_NEAR(range[0], 2000, 400);
    EXPECT_NEAR(range[1], 4000, 400);
    const double from = range[0] / 1000.0;
    const double to = range[1] / 1000.0;
    ASSERT_TRUE(dlg.Button(VideoDub::kRecord)->isEnabled());
    Click(dlg.Button(VideoDub::kRecord));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Recording(); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return prompts.Count(QStringLiteral("配音已完成")) == 1 && !dlg.IsBusy(); }, 120000))
        << prompts.boxes.join(" / ").toStdString();
    if (const char* shots = std::getenv("TAV_SHOT_DIR"))
        dlg.grab().save(QString::fromUtf8(shots) + "/dub.png");
    Click(dlg.Button(VideoDub::kSave));
    ASSERT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }, 10000)) << prompts.boxes.join(" / ").toStdString();
    const std::string saved = dir + "/课_配音.mp4";
    ASSERT_TRUE(fs::exists(saved));

    const auto s = Samples(saved);
    ASSERT_GT(s.size(), 22050u * 5);
    // The clip's 440 Hz outside the range, the narration's 1 kHz inside.
    for (double t : {0.5, from - 0.5, to + 0.3, 5.2})
        EXPECT_NEAR(Crossings(s, t), 880, 120) << t;
    for (double t : {from + 0.4, (from + to) / 2, to - 0.4})
        EXPECT_NEAR(Crossings(s, t), 2000, 200) << t;
    // The tone starts with the range: the narration from its first word.
    double onset = -1;
    for (double t = from - 0.5; t < to && onset < 0; t += 0.005)
        if (Crossings(s, t) > 1600)
            onset = t;
    std::printf("narration onset %+.3f s after the range's start\n", onset - from);
    EXPECT_NEAR(onset, from, 0.1);
    fs::remove_all(dir);
}
