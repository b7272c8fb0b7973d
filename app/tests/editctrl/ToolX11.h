#pragma once
// The program's side of the tests that drive the editing tools under the
// shared X display, while a second client (Hands) does what the teacher does.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LogWriter.h"
#include "MediaClips.h"
#include "PathUtil.h"
#include "Skin.h"
#include "X11Hands.h"
#include "tests/support/EventWait.h"
#include "tests/support/QtApp.h"
#include "tests/support/Wait.h"

using test_support::WaitUntil;

// Qt on the display for the test program, its log in `log`, the program's
// skins; null without a display.
inline QApplication* StartOnDisplay(const QString& log)
{
    if (!std::getenv("DISPLAY"))
        return nullptr;
    auto* app = test_support::App<QApplication>(test_support::Screen::Display);
    LogFileName = log;
    CreateSkins(GetExeDir() + QStringLiteral("res/"));
    return app;
}

// Runs the ffmpeg tool quietly, writing over its output; whether it ended
// well within two minutes.
inline bool Ffmpeg(const QStringList& args)
{
    std::vector<std::string> argv;
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    return clips::Ffmpeg(argv);
}

// The entries ("stream=codec_name,nb_frames") of one stream ("v:0") as
// ffprobe prints them, comma separated.
inline QString Probe(const QString& file, const QString& entries, const QString& stream)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {"-v", "error", "-select_streams", stream, "-show_entries", entries, "-of", "csv=p=0", file});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// An empty folder of that name in the program folder, with a slash; empty
// when it cannot be made.
inline QString FreshFolder(const QString& name)
{
    const QString dir = GetExeDir() + name + QLatin1Char('/');
    QDir(dir).removeRecursively();
    return QDir().mkpath(dir) ? dir : QString();
}

// Runs the teacher's steps with a second client on a thread of their own
// while this thread handles the program's events. What went wrong (the
// steps' answer, and the first wait of the hands that failed); empty when
// all was done within ms. Steps that still have not ended a minute after
// that end the test program with what the hands were waiting for: their
// thread uses what this frame holds, so it can be neither left nor joined.
inline std::string RunTeacher(const std::function<std::string(Hands&)>& steps, int ms)
{
    ProgramMarks marks;
    Hands h(&marks);
    if (!h.Ok())
        return "no second client";
    std::atomic<bool> done{false};
    bool late = false;
    // Steps that end, or run out of time, while this thread is in a modal
    // loop they opened would leave it there: from then on, a timer (which
    // runs inside those loops) turns down every modal dialog still open.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (!done.load() && !late)
            return;
        if (QWidget* modal = QApplication::activeModalWidget()) {
            std::fprintf(stderr, "the teacher's steps are over; the modal window \"%s\" is closed\n",
                         qPrintable(modal->windowTitle()));
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    });
    closer.start(100);
    std::string failure;
    std::thread teacher([&] {
        failure = steps(h);
        done = true;
    });
    const bool finished = WaitUntil([&] { return done.load(); }, ms);
    late = true;
    if (!finished && !WaitUntil([&] { return done.load(); }, 60000)) {
        std::fprintf(stderr, "the teacher's steps did not end; the hands were waiting for: %s\n",
                     h.Doing().empty() ? "nothing (a step of the test itself)" : h.Doing().c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    teacher.join();
    const std::string hands = h.Failure();
    if (!hands.empty())
        return failure.empty() ? "the hands " + hands : failure + " (the hands " + hands + ")";
    return finished || !failure.empty() ? failure : "the teacher's steps did not end in time";
}
