#pragma once
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <vector>

#include "messages/Messages.h"
#include "tests/support/EventWait.h"

// One QApplication per test program; offscreen unless a display is chosen.
inline QApplication* TestApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "web_client_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}

// Handles events until done() holds or the time passes.
inline bool WaitFor(const std::function<bool()>& done, int ms = 20000)
{
    return test_support::WaitUntil(done, ms);
}

// Records every box, browser opening and file dialog; answers them.
struct Prompts {
    Prompts();
    ~Prompts();
    QStringList boxes;
    std::vector<QUrl> opened;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    QString fileAnswer;
    QStringList fileFilters;
};

// A window that keeps the WM_LOGIN_STATE values it receives.
class LoginStateWindow : public plat::MsgTarget {
public:
    plat::LRESULT WindowProc(plat::UINT msg, plat::WPARAM wp, plat::LPARAM) override;
    std::vector<int> states;
};

// A short H.264 clip made by the ffmpeg tool; its path.
QString MakeClip(const QString& dir, const QString& name);
