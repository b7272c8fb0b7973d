#pragma once
#include <QApplication>

#include <cstdlib>

#include "Skin.h"

// One QApplication on the offscreen platform, with the program's skins.
inline QApplication* WindowsTestApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The shared X display is left to the X11 tests.
        unsetenv("DISPLAY");
        static int argc = 1;
        static char name[] = "windows_tests";
        static char* argv[] = {name, nullptr};
        auto* a = new QApplication(argc, argv);
        CreateSkins(QStringLiteral(TAV_PROGRAM_DIR "/res/"));
        return a;
    }();
    return app;
}
