#pragma once
// The application object of a test program that works on the X display.
#include <cstdlib>
#include <string>

namespace test_support {

// One application of type A (QApplication, QGuiApplication) on the display,
// made at the first call and kept for the whole test program.
template <class A> A* AppOnDisplay(const char* program)
{
    static A* app = [program] {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static int argc = 1;
        static std::string name = program;
        static char* argv[] = {name.data(), nullptr};
        return new A(argc, argv);
    }();
    return app;
}

} // namespace test_support
