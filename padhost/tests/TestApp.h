#pragma once
// One QApplication for the test program (offscreen unless the environment
// names a platform).
#include <QApplication>

#include <cstdlib>

namespace padhost::test {

inline QApplication* App()
{
    static int argc = 1;
    static char name[] = "padhost_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return app;
}

} // namespace padhost::test
