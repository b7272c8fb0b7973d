// Another client's window of one colour at a given place, shown until the
// process is ended: something for a recording of the screen to hold (the
// recorder leaves the test program's own windows out).
// Usage: color_window X Y WIDTH HEIGHT RRGGBB
#include <X11/Xlib.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 6)
        return 2;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return 1;
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = std::strtoul(argv[5], nullptr, 16);
    const Window w = XCreateWindow(d, DefaultRootWindow(d), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]),
                                   std::atoi(argv[4]), 0, CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, w);
    XSync(d, False);
    for (;;)
        pause();
}
