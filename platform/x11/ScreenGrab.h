#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlatformApi.h"

namespace plat::x11 {

// Grabs pictures of the X11 screen and of single windows for one thread
// (each grabber has its own connection). Pictures are 32-bit, bytes blue,
// green, red, unused, rows of width * 4 bytes, in shared memory the server
// writes into. A screen picture stays valid (and may be painted on) until
// the next screen grab of the same grabber, a window picture until the next
// window grab.
//
// The screen picture leaves out the windows of this process (found by
// _NET_WM_PID) except those named in `keep`: the areas under them are
// painted again from the pictures the server keeps of the windows below
// (Composite extension, redirected automatically while needed).
class PLAT_API ScreenGrab {
public:
    struct Image {
        const std::uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0;
    };
    // An area of a picture, in picture coordinates.
    struct Part {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    struct WindowRect {
        bool viewable = false;
        int x = 0; // screen position and size
        int y = 0;
        int width = 0;
        int height = 0;
    };
    struct Cursor {
        bool valid = false;
        int x = 0; // pointer position on the screen
        int y = 0;
        int hotX = 0;
        int hotY = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> argb; // premultiplied
    };

    ScreenGrab();
    ~ScreenGrab();
    ScreenGrab(const ScreenGrab&) = delete;
    ScreenGrab& operator=(const ScreenGrab&) = delete;

    // Connects to $DISPLAY; false with a text when there is no display.
    bool Open(std::string* error);
    int ScreenWidth() const;
    int ScreenHeight() const;
    bool HasComposite() const;

    // The screen area; parts off the screen are black. The areas painted
    // from below the program's own windows go to `repainted`.
    Image GrabScreen(int x, int y, int w, int h, const std::vector<std::uint32_t>& keep,
                     std::vector<Part>* repainted = nullptr);
    // The same picture, where the screen picture's memory already holds the
    // area's earlier picture: only `parts` are read again (the program's own
    // windows are left out as above, wherever they are). The area must lie
    // on the screen; empty image otherwise or on failure.
    Image GrabScreenParts(int x, int y, int w, int h, const std::vector<Part>& parts,
                          const std::vector<std::uint32_t>& keep, std::vector<Part>* repainted);
    // An area of a window's own picture, in window coordinates, without what
    // overlaps it (when Composite is there), into the screen picture's memory
    // (buffer 0) or the window picture's (1). Empty image on failure.
    Image GrabWindow(std::uint32_t window, int x, int y, int w, int h, int buffer = 1);
    bool GetWindowRect(std::uint32_t window, WindowRect* out);
    // Cursor image (fetched again only when it changed) and position.
    const Cursor& GetCursor();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Has the server keep the picture of every top-level window from now on
// (Composite, automatic redirection) for the rest of the process's life, so
// that the areas under the program's own windows can be painted from the
// windows below them. False without a display or the extension.
PLAT_API bool KeepWindowPictures();

// Width and height of the primary screen of $DISPLAY; false without one.
PLAT_API bool ScreenSize(int* width, int* height);

} // namespace plat::x11
