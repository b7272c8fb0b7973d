#pragma once
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <string>

#include "tests/support/EventWait.h"

namespace editctrltest {

// The application (offscreen) and the real engine, bound as the module binds
// it; false when the engine cannot be loaded.
bool SetupDialogs();
// Puts the engine's reference clip in place (or takes it away).
void SetReferenceClip(bool present);

// Answers the module's boxes, file dialogs and folder openings, and notes them.
struct Prompts {
    Prompts();
    ~Prompts();
    QStringList boxes; // "caption|text"
    QMessageBox::StandardButton answer = QMessageBox::No;
    QStringList files; // answers of the file dialogs, first first
    int fileAsks = 0;
    QList<QUrl> opened;
    // Boxes whose text contains part.
    int Count(const QString& part) const;
};

// Drops local files on w.
void Drop(class QWidget* w, const QStringList& paths);

// While it lives, calls act once on each modal dialog of class className
// that opens (nested modal runs included).
class ModalDriver {
public:
    ModalDriver(const char* className, std::function<void(class QWidget*)> act);
    ~ModalDriver();
    int seen = 0;

private:
    class QTimer* timer_;
    class QWidget* last_ = nullptr;
};

// A new folder for a test program's clips, named `name` followed by what
// paths must pass unchanged (a space, quotes, a percent sign), and the path
// of its clip "-课 1.mp4" (a leading dash); `ok` is for the maker to set.
struct ClipFolder {
    explicit ClipFolder(const std::string& name);
    std::string dir;
    std::string clip;
    bool ok = false;
};

using test_support::WaitUntil;

} // namespace editctrltest
