#pragma once
// A real LibreOffice Impress on the test display, for the slide-show tests: a
// flat document of three full-slide rectangles (red, green, blue) in a fresh
// folder, soffice with a HOME of its own in that folder and in a process group
// of its own, which ends with this object. Everything is waited for by what
// the display shows, never by a guessed pause: the editor mapped, focused and
// painted before F5, the show window and its first slide before a command.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TopLevels.h"
#include "tests/support/Wait.h"

namespace impress_run {

constexpr unsigned long kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;
// The document's name: the editor's title starts with it, the show's
// title is "Presenting: " and its stem.
constexpr const char* kFile = "three.fodp";
constexpr const char* kShowTitle = "Presenting: three";

inline const char* Document()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:page-layout style:name="L"><style:page-layout-properties fo:margin-top="0cm" fo:margin-bottom="0cm"
   fo:margin-left="0cm" fo:margin-right="0cm" fo:page-width="28cm" fo:page-height="15.75cm"
   style:print-orientation="landscape"/></style:page-layout>
  <style:style style:name="r" style:family="graphic"><style:graphic-properties draw:fill="solid"
   draw:fill-color="#ff0000" draw:stroke="none"/></style:style>
  <style:style style:name="g" style:family="graphic"><style:graphic-properties draw:fill="solid"
   draw:fill-color="#00ff00" draw:stroke="none"/></style:style>
  <style:style style:name="b" style:family="graphic"><style:graphic-properties draw:fill="solid"
   draw:fill-color="#0000ff" draw:stroke="none"/></style:style>
 </office:automatic-styles>
 <office:master-styles><style:master-page style:name="M" style:page-layout-name="L"/></office:master-styles>
 <office:body><office:presentation>
  <draw:page draw:name="p1" draw:master-page-name="M"><draw:rect draw:style-name="r" svg:x="0cm" svg:y="0cm"
   svg:width="28cm" svg:height="15.75cm"/></draw:page>
  <draw:page draw:name="p2" draw:master-page-name="M"><draw:rect draw:style-name="g" svg:x="0cm" svg:y="0cm"
   svg:width="28cm" svg:height="15.75cm"/></draw:page>
  <draw:page draw:name="p3" draw:master-page-name="M"><draw:rect draw:style-name="b" svg:x="0cm" svg:y="0cm"
   svg:width="28cm" svg:height="15.75cm"/></draw:page>
 </office:presentation></office:body>
</office:document>
)";
}

class ImpressRun {
public:
    explicit ImpressRun(Display* d) : d_(d) {}
    ~ImpressRun() { Stop(); }
    ImpressRun(const ImpressRun&) = delete;
    ImpressRun& operator=(const ImpressRun&) = delete;

    static bool Installed() { return access("/usr/bin/soffice", X_OK) == 0; }

    // Writes the document into a fresh folder and starts soffice on it.
    bool Start(std::string* error)
    {
        char tmpl[] = "/tmp/tav-impress.XXXXXX";
        if (!mkdtemp(tmpl)) {
            *error = "no temporary folder";
            return false;
        }
        dir_ = tmpl;
        const std::string home = dir_ + "/home";
        const std::string file = dir_ + "/" + kFile;
        std::filesystem::create_directories(home);
        std::ofstream(file) << Document();
        const std::string log = dir_ + "/soffice.log";
        pid_ = fork();
        if (pid_ < 0) {
            *error = "fork failed";
            return false;
        }
        if (pid_ == 0) {
            setpgid(0, 0);
            // oosplash ends with the test program even when it is killed.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("HOME", home.c_str(), 1);
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out >= 0) {
                dup2(out, 1);
                dup2(out, 2);
                close(out);
            }
            execl("/usr/bin/soffice", "soffice", "--norestore", "--nologo", "--nolockcheck", file.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(pid_, pid_);
        return true;
    }

    // Kills soffice's whole process group (oosplash and soffice.bin) and
    // removes the folder; the lock file a killed soffice leaves goes with it.
    void Stop()
    {
        if (pid_ > 0) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            // soffice.bin, a child of oosplash, is reaped by whoever inherits it.
            test_support::WaitFor([&] { return !Running(); }, 5000);
            group_ = pid_;
            pid_ = 0;
        }
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
            dir_.clear();
        }
    }

    // Whether a process of soffice's group still runs (a zombie left for an
    // init that does not reap does not count).
    bool Running() const
    {
        for (const GroupProcess& p : GroupProcesses())
            if (p.state != 'Z')
                return true;
        return false;
    }
    const std::string& Folder() const { return dir_; }

    // The uppermost viewable top-level window whose title starts with the
    // text, or 0.
    Window TopLevelTitled(const std::string& prefix)
    {
        Window found = 0;
        for (const test_support::TopLevel& t : test_support::ViewableTopLevels(d_)) {
            char* name = nullptr;
            if (XFetchName(d_, t.id, &name) && name) {
                if (std::string(name).rfind(prefix, 0) == 0)
                    found = t.id;
                XFree(name);
            }
        }
        return found;
    }
    Window Editor() { return TopLevelTitled(std::string(kFile) + " - "); }
    Window Show() { return TopLevelTitled(kShowTitle); }

    // Whether the input focus is the window or inside it.
    bool Focused(Window w)
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(d_, &focus, &revert);
        for (Window at = focus; at != 0 && at != PointerRoot;) {
            if (at == w)
                return true;
            Window r, parent = 0, *kids = nullptr;
            unsigned n = 0;
            if (!XQueryTree(d_, at, &r, &parent, &kids, &n))
                return false;
            if (kids)
                XFree(kids);
            if (parent == r)
                return false;
            at = parent;
        }
        return false;
    }

    unsigned long Pixel(int x, int y)
    {
        XImage* img = XGetImage(d_, DefaultRootWindow(d_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!img)
            return ~0ul;
        const unsigned long p = XGetPixel(img, 0, 0) & 0xFFFFFF;
        XDestroyImage(img);
        return p;
    }

    // The show's slide fills the screen: its middle, left edge, top and
    // bottom-right corner (clear of a toolbar at the right) are the colour.
    bool ScreenShows(unsigned long colour)
    {
        const int w = DisplayWidth(d_, DefaultScreen(d_)), h = DisplayHeight(d_, DefaultScreen(d_));
        return Pixel(w / 2, h / 2) == colour && Pixel(40, h / 2) == colour && Pixel(w / 2, 20) == colour &&
               Pixel(w - 40, h - 40) == colour;
    }

    // The pixels ScreenShows looks at, for a failure's message.
    std::string Seen()
    {
        const int w = DisplayWidth(d_, DefaultScreen(d_)), h = DisplayHeight(d_, DefaultScreen(d_));
        char text[96];
        std::snprintf(text, sizeof text, "%06lx %06lx %06lx %06lx", Pixel(w / 2, h / 2), Pixel(40, h / 2),
                      Pixel(w / 2, 20), Pixel(w - 40, h - 40));
        return text;
    }

    // Dark pixels (text) in a rectangle of the screen.
    int DarkIn(int x, int y, int w, int h)
    {
        XImage* img = XGetImage(d_, DefaultRootWindow(d_), x, y, w, h, AllPlanes, ZPixmap);
        if (!img)
            return 0;
        int n = 0;
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) {
                const unsigned long p = XGetPixel(img, xx, yy);
                n += ((p >> 16) & 255) < 0x60 && ((p >> 8) & 255) < 0x60 && (p & 255) < 0x60 ? 1 : 0;
            }
        XDestroyImage(img);
        return n;
    }

    // The editor is ready for keys: mapped, holding the input focus, its
    // slide view painted with the first slide (the screen's middle is red,
    // its left edge, the slide pane, is not), and the document loaded to the
    // end: the status bar at the bottom left says which slide is shown. A
    // show started before that stays unpainted under the virtual display.
    bool WaitForEditor(int ms, std::string* why)
    {
        const int w = DisplayWidth(d_, DefaultScreen(d_)), h = DisplayHeight(d_, DefaultScreen(d_));
        const bool ok = test_support::WaitFor(
            [&] {
                const Window e = Editor();
                return e && Focused(e) && Pixel(w / 2, h / 2) == kRed && Pixel(40, h / 2) != kRed &&
                       DarkIn(0, h - 22, 100, 22) >= 20;
            },
            ms);
        if (!ok)
            *why = !Editor() ? "no editor window" : "the editor is not focused and painted";
        return ok;
    }

    // Presses F5 in the ready editor until the show is up with its first
    // slide painted: a press lost while the editor was busy is pressed again,
    // and a show that stays unpainted is ended and started again. That
    // second start is needed: under the virtual display the first show of a
    // fresh soffice often keeps its window unpainted for good, showing the
    // editor beneath it, while the show started after it paints. Waiting for
    // soffice to rest before F5 avoided it without the program running
    // beside it, but not with it. The show window, or 0.
    Window StartShow(std::string* why, int attempts = 3)
    {
        for (int i = 0; i < attempts; ++i) {
            if (!Show()) {
                if (!WaitForEditor(60000, why))
                    return 0;
                Press(XK_F5);
            }
            if (!test_support::WaitFor([&] { return Show() != 0; }, 15000)) {
                *why = "no show window after F5";
                continue;
            }
            if (test_support::WaitFor([&] { return ScreenShows(kRed); }, 20000))
                return Show();
            *why = "the show stays unpainted: " + Seen();
            const Window s = Show();
            if (s && Focused(s))
                Press(XK_Escape);
            test_support::WaitFor([&] { return Show() == 0; }, 10000);
        }
        return 0;
    }

    // Processor time (clock ticks) used so far by soffice's processes.
    long long Ticks() const
    {
        long long ticks = 0;
        for (const GroupProcess& p : GroupProcesses())
            ticks += p.ticks;
        return ticks;
    }

    struct GroupProcess {
        char state;
        long long ticks; // user + system
    };
    // The processes of soffice's group, read from /proc/PID/stat:
    // "pid (name) state ppid pgrp session tty tpgid flags minflt cminflt
    // majflt cmajflt utime stime ..."; the name may hold blanks.
    std::vector<GroupProcess> GroupProcesses() const
    {
        std::vector<GroupProcess> out;
        const pid_t group = pid_ > 0 ? pid_ : group_;
        if (group <= 0)
            return out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
            std::ifstream in(e.path() / "stat");
            std::string stat;
            if (!std::getline(in, stat))
                continue;
            const std::size_t close = stat.rfind(')');
            if (close == std::string::npos)
                continue;
            char state = 0;
            long ppid = 0, pgrp = 0;
            unsigned long long utime = 0, stime = 0;
            if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state,
                            &ppid, &pgrp, &utime, &stime) == 5 &&
                pgrp == group)
                out.push_back({state, static_cast<long long>(utime + stime)});
        }
        return out;
    }

    // Whether soffice is idle: its processor time stands still for 300 ms.
    // Impress drops a key that comes while it still works on the last slide
    // change, though the slide is painted already.
    bool Idle()
    {
        const long long before = Ticks();
        return !test_support::WaitFor([&] { return Ticks() != before; }, 300);
    }

    // Runs a command that turns the show from one slide to another, once,
    // and waits for the new slide. The command comes only when the show is
    // viewable, holds the input focus, shows the old slide and soffice is
    // idle; why says what was missing.
    template <class Act> bool Turn(Act act, unsigned long from, unsigned long to, std::string* why)
    {
        Window show = 0;
        if (!test_support::WaitFor([&] { return (show = Show()) != 0 && Focused(show) && ScreenShows(from) && Idle(); },
                                   20000)) {
            *why = !Show()              ? "no show for the command"
                   : !Focused(Show())   ? "the show does not hold the input focus"
                   : !ScreenShows(from) ? "the show does not show the old slide: " + Seen()
                                        : "soffice does not come to rest";
            return false;
        }
        act();
        if (test_support::WaitFor([&] { return ScreenShows(to); }, 20000))
            return true;
        *why =
            ScreenShows(from) ? "the show did not act on the command" : "the show did not reach the slide: " + Seen();
        return false;
    }

    void Press(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(d_, key);
        XTestFakeKeyEvent(d_, code, True, 0);
        XTestFakeKeyEvent(d_, code, False, 0);
        XSync(d_, False);
    }

private:
    Display* d_;
    pid_t pid_ = 0;
    pid_t group_ = 0; // the group of a stopped soffice, for Running()
    std::string dir_;
};

} // namespace impress_run
