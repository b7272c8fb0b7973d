#pragma once
// The top-level windows of the X display as a second client sees them, for
// the tests that look for another program's windows.
#include <X11/Xlib.h>

#include <vector>

namespace test_support {

struct TopLevel {
    Window id;
    XWindowAttributes attributes;
};

// The viewable children of the root window, the bottom of the stack first.
inline std::vector<TopLevel> ViewableTopLevels(Display* d)
{
    std::vector<TopLevel> out;
    Window r, parent, *kids = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &r, &parent, &kids, &n))
        return out;
    for (unsigned i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable)
            out.push_back({kids[i], a});
    }
    if (kids)
        XFree(kids);
    return out;
}

} // namespace test_support
