// F9, F9, wait, F10, save under a name, with the real recorder and editing
// engine under X11 and the PulseAudio null sink; the saved file is probed.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "MediaClips.h"
#include "tests/support/QtApp.h"
#include "tests/support/EventWait.h"
#include "tests/support/FakeInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "ConfigSection.h"
#include "CtavDlg.h"
#include "ExModule.h"
#include "FileDialogs.h"
#include "LogWriter.h"
#include "PathUtil.h"
#include "RecordPrompt.h"
#include "Skin.h"
#include "ThiDlg_Record_Start.h"
#include "ThiDlg_Record.h"
#include "ThiDlg_Save.h"

namespace {

using test_support::ServeFor;
using test_support::WaitUntil;

// Runs ffprobe on one file and returns its trimmed standard output, so a test can compare the
// whole answer with one string. A tool that does not start, fails or passes 20 s is not reported
// here: the text is then empty or partial and the caller's comparison fails.
QString Probe(const QString& file, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            QStringList{QStringLiteral("-v"), QStringLiteral("error")} + args + QStringList{file});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// True once a stream plays into the sound server's sinks.
bool SinkHasInput()
{
    // pactl prints one line per playing stream, so any text at all means yes. A pactl that cannot
    // start reads as no stream, and the caller's wait then runs out.
    QProcess p;
    p.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sink-inputs")});
    p.waitForFinished(5000);
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

class RecordEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from SetUp and the test body is not run, but googletest still calls
        // TearDown, which must cope with nothing having been set up.
        if (!std::getenv("DISPLAY") || !std::getenv("TAV_TEST_SOUND"))
            GTEST_SKIP() << "needs an X display and the test sound server (TAV_TEST_SOUND)";
        test_support::App<QApplication>(test_support::Screen::Display);
        LogFileName = QStringLiteral("record_e2e.log");
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        other = fake_input::OpenClient();
        ASSERT_NE(other, nullptr);
        // The casts give both loaders one element type for the braced list. The folder is set on
        // both before either is loaded.
        for (ModuleLoad* m : {static_cast<ModuleLoad*>(&theExModule.tavReocrdLoad),
                              static_cast<ModuleLoad*>(&theExModule.tavEditLoad)}) {
            m->SetDllDir(QStringLiteral("bin"));
        }
        theExModule.tavReocrdLoad.Load();
        theExModule.tavEditLoad.Load();
        ASSERT_TRUE(theExModule.tavReocrdLoad.IsLoaded());
        ASSERT_TRUE(theExModule.tavEditLoad.IsLoaded());
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, and those are gone by now, so
        // the hooks are dropped before anything else happens.
        record_prompt::SetDialogHook({});
        record_prompt::SetBoxHook({});
        SetFileDialogHook({});
        theExModule.tavEditLoad.Unload();
        theExModule.tavReocrdLoad.Unload();
        // Null when SetUp was skipped or stopped before the client was opened.
        if (other) {
            // Focus follows the pointer again, so a later test does not inherit one set here.
            // Closing the display also flushes this request.
            XSetInputFocus(other, PointerRoot, RevertToPointerRoot, CurrentTime);
            XCloseDisplay(other);
        }
    }
    // Keys come from an X connection separate from Qt's own.
    void Press(KeySym key) { fake_input::PressKey(other, key); }
    Display* other = nullptr;
};

TEST_F(RecordEndToEnd, F9F9WaitF10SaveWritesTheRegionWithSound)
{
    const QString saved = GetExeDir() + QStringLiteral("saved/lesson.mp4");
    QDir().mkpath(GetExeDir() + QStringLiteral("saved"));
    // A file left by an earlier run would satisfy the existence check below.
    QFile::remove(saved);
    // A 320 x 240 region over another client's green window, and a tone
    // played into the null sink, recorded as the speaker's sound.
    RecordSection.WriteRecordRect(40, 60, 360, 300);
    RecordSection.WriteRecordOptions(false, 10, 2, 1, true, 100);
    QProcess window;
    // The window takes position and size, the region above its edges: 360 - 40 = 320 and 300 - 60
    // = 240, so the two coincide.
    window.start(QStringLiteral(COLOR_WINDOW), {"40", "60", "320", "240", "00C000"});
    ASSERT_TRUE(window.waitForStarted());
    QByteArray said;
    // Output is gathered over several reads because the word may arrive in pieces. A window that
    // exits early also ends the wait, so the next assertion fails at once instead of after 10 s.
    ASSERT_TRUE(WaitUntil(
        [&] {
            said += window.readAllStandardOutput();
            return said.contains("ready") || window.state() != QProcess::Running;
        },
        10000));
    ASSERT_TRUE(said.contains("ready")) << "the coloured window did not come up";
    const QString tone = GetExeDir() + QStringLiteral("tone.wav");
    // The tone plays once, so its 12 s have to cover opening the toolbar, the start of the
    // recording and the 3 s recorded.
    ASSERT_TRUE(clips::Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=12", tone.toStdString()}));
    QProcess player;
    player.start(QStringLiteral("paplay"), {tone});
    ASSERT_TRUE(player.waitForStarted());
    ASSERT_TRUE(WaitUntil([] { return SinkHasInput(); }, 10000)) << "the tone never reached the null sink";
    // A static value: set before the toolbar exists, and it stays set after this test.
    ThiDlg_Record_Start::stepMs = 200;

    // No box may wait for a person; each one is noted and fails the test.
    QStringList boxes;
    record_prompt::SetBoxHook([&](const QString& text) {
        boxes << text;
        return QMessageBox::Ok;
    });
    bool saveSeen = false;
    record_prompt::SetDialogHook([&](QDialog* d) {
        auto* save = qobject_cast<ThiDlg_Save*>(d);
        if (!save)
            return;
        saveSeen = true;
        // The save dialog owns the timer and is the connection's context, so polling cannot
        // outlive it.
        auto* poll = new QTimer(save);
        QObject::connect(poll, &QTimer::timeout, save, [save, poll]() {
            if (save->finished) {
                // Stopped before the click, because the click can run a nested event loop in which
                // another tick would click again.
                poll->stop();
                save->Button(3)->click();
            }
        });
        poll->start(50);
    });
    SetFileDialogHook([&](QFileDialog* dlg) {
        // Runs from the event loop after the hook has returned, and is dropped if the dialog is
        // destroyed first.
        QTimer::singleShot(0, dlg, [dlg, saved]() {
            dlg->selectFile(saved);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(dlg)->accept();
        });
    });

    // Built after the hooks are set, so its dialogs meet them, and destroyed before the locals
    // they refer to.
    CtavDlg dlg;
    dlg.show();
    // A key that could not be grabbed shows here, not as an unexplained timeout after a press.
    ASSERT_EQ(dlg.HotKeysGrabbed(), 3);
    Press(XK_F9);
    // The second F9 has to wait for the panel, since the first only shows it.
    ASSERT_TRUE(WaitUntil([&] { return dlg.Control().recordWindows.Panel()->isVisible(); }, 3000));
    Press(XK_F9);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Control().record.RecordState() == 0; }, 5000))
        << boxes.join(QStringLiteral(" / ")).toStdString();
    // About 3 s are recorded; the duration limits of 2 s and 5 s below leave room for a slow start
    // or stop.
    ServeFor(3000);
    Press(XK_F10);
    // Waiting for saveSeen as well keeps the test from going on before the save dialog has
    // appeared.
    ASSERT_TRUE(WaitUntil(
        [&] { return dlg.Control().record.RecordState() == 4 && !dlg.Control().record.RecordBusy() && saveSeen; },
        60000));
    EXPECT_EQ(dlg.Control().record.LastSaveResult(), QDialog::Accepted);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral(" / ")).toStdString();

    ASSERT_TRUE(QFile::exists(saved));
    // csv=p=0 leaves out the section name, so the answer is the bare pair of numbers.
    EXPECT_EQ(Probe(saved, {QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                            QStringLiteral("stream=width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0")}),
              QStringLiteral("320,240"));
    EXPECT_EQ(Probe(saved, {QStringLiteral("-select_streams"), QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                            QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0")}),
              QStringLiteral("audio"));
    // Text that is no number converts to 0 and fails the lower limit.
    const double seconds = Probe(saved, {QStringLiteral("-show_entries"), QStringLiteral("format=duration"),
                                         QStringLiteral("-of"), QStringLiteral("csv=p=0")})
                               .toDouble();
    EXPECT_GT(seconds, 2.0);
    EXPECT_LT(seconds, 5.0);
    // The whole file decodes.
    QProcess decode;
    decode.start(QStringLiteral(TAV_PROGRAM_DIR "/bin/FFmpeg"),
                 {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                  saved, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    ASSERT_TRUE(decode.waitForFinished(30000));
    EXPECT_EQ(decode.exitCode(), 0);
    // FFmpeg can exit with 0 in spite of decoding errors, so its error output has to be empty too.
    EXPECT_TRUE(decode.readAllStandardError().isEmpty());
    EXPECT_FALSE(dlg.Control().recordWindows.Panel()->isVisible());

    // The picture is the green window, the sound is the tone.
    QProcess frame;
    frame.start(QStringLiteral(TAV_PROGRAM_DIR "/bin/FFmpeg"),
                {"-nostdin", "-v", "error", "-ss", "1", "-i", saved, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                 "rgb24", "-"});
    ASSERT_TRUE(frame.waitForFinished(20000));
    const QByteArray rgb = frame.readAllStandardOutput();
    // 230400 bytes, three per pixel. The exact size also guards the indexing below.
    ASSERT_EQ(rgb.size(), 320 * 240 * 3);
    // Row 120, column 160: (38400 + 160) * 3 = 115680 is the red byte, and green follows it.
    const int centre = (120 * 320 + 160) * 3;
    // The window is 00C000, so red is 0 and green 192; the limits leave room for lossy coding and
    // colour conversion.
    EXPECT_LT(static_cast<unsigned char>(rgb[centre]), 60);
    EXPECT_GT(static_cast<unsigned char>(rgb[centre + 1]), 150);
    QProcess level;
    level.start(QStringLiteral(TAV_PROGRAM_DIR "/bin/FFmpeg"),
                {"-nostdin", "-i", saved, "-af", "volumedetect", "-vn", "-f", "null", "-"});
    ASSERT_TRUE(level.waitForFinished(20000));
    // volumedetect reports on standard error at info level, which is why this run has no "-v
    // error".
    const QString log = QString::fromUtf8(level.readAllStandardError());
    const int at = log.indexOf(QStringLiteral("max_volume: "));
    ASSERT_GE(at, 0) << log.toStdString();
    // The label is 12 characters long; from "max_volume: -18.1 dB" the text up to the next space
    // gives -18.1.
    const double maxDb = log.mid(at + 12).section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_GT(maxDb, -30.0) << "sound holds the tone";
    player.kill();
    player.waitForFinished();
    window.kill();
    window.waitForFinished();
}

} // namespace
