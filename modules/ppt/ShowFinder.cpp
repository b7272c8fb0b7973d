#include "ShowFinder.h"

#include <vector>

namespace {

// Impress 7.4, measured under a virtual display: the default X11 plug-in
// shows an override-redirect, screen-sized window titled "Presenting: <doc>"
// (the Chinese UI: "正在演示: <doc>") without WM_CLASS; with the GTK 3
// plug-in the show is a managed full-screen window of class "Soffice".
// WPS Presentation keeps the title its Windows build gives its show.
const ShowPattern kPatterns[] = {
    {SlideShowKind::Impress, "Presenting: ", true, "", true},
    {SlideShowKind::Impress, "正在演示: ", true, "", true},
    {SlideShowKind::Impress, "Presenting: ", true, "Soffice", true},
    {SlideShowKind::Impress, "正在演示: ", true, "Soffice", true},
    {SlideShowKind::Wps, "WPS演示 幻灯片放映", false, nullptr, false},
};

struct Atoms {
    xcb_atom_t netName, utf8, wmState, netState, fullScreen;
};

struct WindowFacts {
    std::string title;
    bool hasClass = false;
    std::string wmClass; // the class part (second string)
    bool screenSized = false;
    bool fullScreenState = false;
};

// The client window of a top-level window: the window itself when it
// carries WM_STATE, else the first window with WM_STATE among its
// descendants (a frame's client), else itself (an override-redirect window).
xcb_window_t ClientOf(XConnection& x, const Atoms& a, xcb_window_t top)
{
    const auto managed = [&](xcb_window_t w) { return !x.Property32(w, a.wmState, a.wmState, 2).empty(); };
    if (managed(top))
        return top;
    std::vector<xcb_window_t> level{top};
    std::vector<xcb_window_t> kids;
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t w : level) {
            if (!x.Children(w, &kids))
                continue;
            for (const xcb_window_t k : kids) {
                if (managed(k))
                    return k;
                next.push_back(k);
            }
        }
        level.swap(next);
    }
    return top;
}

bool ReadFacts(XConnection& x, const Atoms& a, xcb_window_t top, xcb_window_t client, WindowFacts* f)
{
    if (!x.Property(client, a.netName, a.utf8, kTitleBytes, &f->title) &&
        !x.Property(client, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, kTitleBytes, &f->title))
        return false;
    std::string cls;
    f->hasClass = x.Property(client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256, &cls);
    if (f->hasClass) {
        // "instance\0class\0"
        const std::size_t nul = cls.find('\0');
        if (nul != std::string::npos)
            f->wmClass = cls.substr(nul + 1, cls.find('\0', nul + 1) - nul - 1);
    }
    int w = 0, h = 0;
    if (!x.Size(client, &w, &h))
        return false;
    f->screenSized = w == x.ScreenWidth() && h == x.ScreenHeight();
    if (!f->screenSized && top != client && x.Size(top, &w, &h))
        f->screenSized = w == x.ScreenWidth() && h == x.ScreenHeight();
    for (const std::uint32_t s : x.Property32(client, a.netState, XCB_ATOM_ATOM, 32))
        f->fullScreenState = f->fullScreenState || s == a.fullScreen;
    return true;
}

bool Matches(const ShowPattern& p, const WindowFacts& f)
{
    const std::size_t at = f.title.find(p.title);
    if (at == std::string::npos || (p.titlePrefix && at != 0))
        return false;
    if (p.wmClass) {
        if (*p.wmClass == '\0' ? f.hasClass : (!f.hasClass || f.wmClass != p.wmClass))
            return false;
    }
    return !p.fullScreen || f.screenSized || f.fullScreenState;
}

} // namespace

const ShowPattern* ShowPatterns(std::size_t* count)
{
    *count = sizeof kPatterns / sizeof kPatterns[0];
    return kPatterns;
}

FoundShow FindShow(XConnection& x)
{
    FoundShow best;
    if (!x.Ready())
        return best;
    const Atoms a{x.Atom("_NET_WM_NAME"), x.Atom("UTF8_STRING"), x.Atom("WM_STATE"), x.Atom("_NET_WM_STATE"),
                  x.Atom("_NET_WM_STATE_FULLSCREEN")};
    std::vector<xcb_window_t> tops;
    if (!x.Children(x.Root(), &tops))
        return best;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (!x.Viewable(*it))
            continue;
        const xcb_window_t client = ClientOf(x, a, *it);
        WindowFacts facts;
        if (!ReadFacts(x, a, *it, client, &facts))
            continue;
        for (const ShowPattern& p : kPatterns) {
            if (p.kind == best.kind || (best.kind != SlideShowKind::NoShow && p.kind > best.kind) || !Matches(p, facts))
                continue;
            best = FoundShow{p.kind, client, *it};
            break;
        }
        if (best.kind == SlideShowKind::Impress)
            break;
    }
    return best;
}
