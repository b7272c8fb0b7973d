#pragma once
// The program's side of the tests that drive the editing tools under the
// shared X display, while a second client (Hands) does what the teacher does.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStringList>

#include <atomic>
#include <chrono>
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
// steps' answer); empty when all was done within ms.
inline std::string RunTeacher(const std::function<std::string(Hands&)>& steps, int ms)
{
    std::atomic<bool> done{false};
    std::string failure;
    std::thread teacher([&] {
        Hands h;
        failure = h.Ok() ? steps(h) : "no second client";
        done = true;
    });
    const bool finished = WaitUntil([&] { return done.load(); }, ms);
    teacher.join();
    return finished || !failure.empty() ? failure : "the teacher's steps did not end in time";
}
