#pragma once
#include <QApplication>

#include <cstdlib>

// One QApplication on the offscreen platform for the widget tests.
inline QApplication* TestApp()
{
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "app_tests";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return app;
}
