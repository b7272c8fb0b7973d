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
#include "tests/support/QtApp.h"

// The test program's application: offscreen unless the test is registered
// on the display.
inline QApplication* TestApp()
{
    return test_support::App<QApplication>();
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
