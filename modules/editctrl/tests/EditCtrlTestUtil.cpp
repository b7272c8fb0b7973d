/*
 * Lets tests run the module's dialogs without a person. Setup creates the application and loads
 * the engine once, after which a test holds a Prompts to answer boxes and file dialogs, or a
 * ModalDriver to act on modal dialogs. Both work through callbacks that point back at the object,
 * so each detaches them in its destructor.
 */
#include "EditCtrlTestUtil.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "CallerTokens.h"
#include "EditTestUtil.h"
#include "EditPrompt.h"
#include "EditCtrlModules.h"
#include "PathUtil.h"
#include "tests/support/QtApp.h"

namespace fs = std::filesystem;

namespace editctrltest {

ModalDriver::ModalDriver(const char* className, std::function<void(QWidget*)> act) : timer_(new QTimer)
{
    // The name is captured as a pointer, so it must outlive the driver, as a string literal does.
    QObject::connect(timer_, &QTimer::timeout, timer_, [this, className, act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == last_ || !w->inherits(className) || !w->isVisible())
            return;
        last_ = w;
        ++seen;
        act(w);
    });
    timer_->start(30);
}

ModalDriver::~ModalDriver()
{
    delete timer_;
}

bool SetupDialogs()
{
    // The static runs this once per process, so a failed load is also kept for later calls.
    static bool ok = [] {
        test_support::App<QApplication>();
        SetReferenceClip(true);
        theEditCtrlModules.tavEditLoad.Load();
        return theEditCtrlModules.tavEditLoad.IsLoaded() &&
               theEditCtrlModules.tavEditLoad.tavEdit_VideoMerge != nullptr;
    }();
    return ok;
}

void SetReferenceClip(bool present)
{
    const fs::path link = fs::path(GetExeDirA()) / "sample/tavEdit/sample.mp4";
    std::error_code ec;
    fs::create_directories(link.parent_path(), ec);
    // Creating a symlink fails on an existing name, so the old link goes first; errors are dropped
    // silently.
    fs::remove(link, ec);
    if (present)
        fs::create_symlink(TAV_EDIT_SAMPLE, link, ec);
}

Prompts::Prompts()
{
    edit_prompt::SetBoxHook([this](const QString& text, const QString& caption) {
        boxes << caption + QLatin1Char('|') + text;
        return answer;
    });
    edit_prompt::SetFileHook([this](bool, const QString&, const QString&) {
        ++fileAsks;
        return files.isEmpty() ? QString() : files.takeFirst();
    });
    edit_prompt::SetOpenerHook([this](const QUrl& url) { opened << url; });
}

Prompts::~Prompts()
{
    // This clears the hooks rather than restoring earlier ones, so Prompts objects must not
    // overlap.
    edit_prompt::SetBoxHook({});
    edit_prompt::SetFileHook({});
    edit_prompt::SetOpenerHook({});
}

int Prompts::Count(const QString& part) const
{
    int n = 0;
    // The caption is searched too, and a box adds one however often it matches.
    for (const QString& b : boxes)
        n += b.contains(part);
    return n;
}

// A drag that enters the widget first, as the desktop's drag does.
void Drop(QWidget* w, const QStringList& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &enter);
    if (!enter.isAccepted())
        return;
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivery is synchronous, so the mime data can live on the stack.
    QCoreApplication::sendEvent(w, &drop);
}

ClipFolder::ClipFolder(const std::string& name)
    : dir(edittest::MakeTempDir() + "/" + name + " \"1\" %d"), clip(dir + "/-课 1.mp4")
{
    std::filesystem::create_directories(dir);
}

} // namespace editctrltest
