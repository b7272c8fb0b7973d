// Another client's window of one colour at a given place, shown until the
// process is ended: something for a recording of the screen to hold (the
// recorder leaves the test program's own windows out).
// Prints "ready" once the window is on the screen.
// Usage: color_window X Y WIDTH HEIGHT RRGGBB
#include <X11/Xlib.h>

#include <cstdio>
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
    XSelectInput(d, w, ExposureMask);
    XMapRaised(d, w);
    // The server fills the background before it sends the first Expose.
    XEvent e;
    do
        XNextEvent(d, &e);
    while (e.type != Expose);
    XSync(d, False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        pause();
}
