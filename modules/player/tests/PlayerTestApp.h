#pragma once
// The application object and an event receiver for the player's window tests.
#include <QApplication>
#include <cstdlib>
#include <vector>

#include "SysMessages.h"
#include "WinTypes.h"
#include "tests/support/QtApp.h"

namespace player_test {

// One widget application for the whole test program: on the X display when
// there is one (libVLC then draws into the window), offscreen otherwise.
inline QApplication* App()
{
    static QApplication* app = [] {
        // The web view of the Flash window shares its GL context, as in the program.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return test_support::App<QApplication>(test_support::Screen::DisplayIfAny);
    }();
    return app;
}

inline bool OnDisplay()
{
    App();
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The main window's side: every WM_PLAYER_EVENT it receives.
class EventLog : public plat::MsgTarget {
public:
    struct Event {
        WPARAM code;
        HWND from;
    };
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_PLAYER_EVENT)
            events.push_back({wp, reinterpret_cast<HWND>(lp)});
        return 0;
    }
    int Count(WPARAM code, HWND from = nullptr) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.code == code && (!from || e.from == from) ? 1 : 0;
        return n;
    }
    std::vector<Event> events;
};

} // namespace player_test
