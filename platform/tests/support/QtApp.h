#pragma once
// The one Qt application object of a test program.
#include <QCoreApplication>
// The kinds of application that the test program's Qt modules offer.
#if __has_include(<QGuiApplication>)
#include <QGuiApplication>
#endif
#if __has_include(<QApplication>)
#include <QApplication>
#endif

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace test_support {

// Where the application's windows go.
enum class Screen {
    // Nowhere: the offscreen platform, unless the test's own environment
    // asks for xcb (QT_QPA_PLATFORM=xcb set where the test is registered).
    Offscreen,
    // The X display.
    Display,
    // The X display when there is one, else offscreen.
    DisplayIfAny,
};

// The test program's application of type A (QCoreApplication, QGuiApplication
// or QApplication), made at the first call and kept for the whole program;
// later calls return the same object, whatever screen they name. Attributes
// that Qt reads at construction are set by the caller before the first call.
template <class A> A* App(Screen screen = Screen::Offscreen)
{
    if (QCoreApplication* made = QCoreApplication::instance())
        return qobject_cast<A*>(made);
    const char* asked = std::getenv("QT_QPA_PLATFORM");
    const bool display = screen == Screen::Display || (screen == Screen::DisplayIfAny && std::getenv("DISPLAY")) ||
                         (screen == Screen::Offscreen && asked && std::strcmp(asked, "xcb") == 0);
    setenv("QT_QPA_PLATFORM", display ? "xcb" : "offscreen", 1);
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    return new A(argc, argv);
}

} // namespace test_support
