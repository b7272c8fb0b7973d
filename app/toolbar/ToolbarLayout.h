#pragma once
#include <QString>

#include <vector>

#include "WinTypes.h"

struct MainDlgSkin;
struct SecDlgSkin;

// The toolbar's geometry as plain arithmetic: dock rectangles from the screen
// size and the places and visibility of its buttons in each shape.
namespace toolbar {

enum Mode { Expanded = 0, Collapsed = 1, Tray = 2 };

struct DockRects {
    RECT expanded;
    RECT slideShow;
    RECT collapsed;
};
DockRects CalcDockRects(int screenWidth, int screenHeight);

// The mode actually shown: without a system tray, hiding to the tray would
// leave no way back, so the toolbar collapses instead.
Mode EffectiveMode(Mode mode, bool trayAvailable);

// The window rectangle of a shape; empty for the tray mode (hidden).
RECT WindowRect(const DockRects& rects, int mode, bool slideShow);

// Button ids in creation order.
const std::vector<int>& ButtonIds();

struct ButtonPlace {
    int id;
    bool moved; // the layout moves the button to rect
    RECT rect;  // client coordinates (left, top, right, bottom)
    bool visible;
};
// Places and visibility of every button; windowWidth is the width of the
// window rectangle of the shape.
std::vector<ButtonPlace> LayoutButtons(int mode, bool slideShow, int windowWidth);

// The three picture paths of a button.
struct ButtonPictures {
    QString first, second, third;
};
ButtonPictures PicturesOf(int id, const MainDlgSkin& main, const SecDlgSkin& sec);

} // namespace toolbar
