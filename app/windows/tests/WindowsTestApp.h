#pragma once
#include <cstdlib>

#include "Skin.h"
#include "tests/support/QtApp.h"

// The test program's application, offscreen, with the program's skins.
inline QApplication* WindowsTestApp()
{
    static QApplication* app = [] {
        // The shared X display is left to the X11 tests.
        unsetenv("DISPLAY");
        auto* a = test_support::App<QApplication>();
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        return a;
    }();
    return app;
}
