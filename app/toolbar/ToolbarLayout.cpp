/*
 * Turns the screen size and the toolbar's shape into rectangles, button visibility and picture
 * paths without touching a window. One dock rectangle is chosen by mode and slide-show flag, and
 * its width goes into the button layout. Button ids tie the parts together: the layout returns one
 * entry per id in creation order, and the picture table is keyed by the same numbers.
 */
#include "ToolbarLayout.h"

#include "Skin.h"

namespace toolbar {

DockRects CalcDockRects(int cx, int cy)
{
    DockRects r;
    // At 1920 pixels across this spans 1800 to 1892, so 92 wide: two 40-pixel button columns with
    // a 6-pixel margin on each side. The slide-show strip is 50 wide and has room for one column.
    r.expanded = RECT{cx - 120, 30, cx - 28, 676};
    r.slideShow = RECT{cx - 60, 50, cx - 10, 735};
    r.collapsed = RECT{cx - 40, cy / 2, cx - 8, cy / 2 + 32};
    return r;
}

Mode EffectiveMode(Mode mode, bool trayAvailable)
{
    return mode == Tray && !trayAvailable ? Collapsed : mode;
}

RECT WindowRect(const DockRects& rects, int mode, bool slideShow)
{
    if (mode == Expanded)
        return slideShow ? rects.slideShow : rects.expanded;
    if (mode == Collapsed)
        return rects.collapsed;
    return RECT{};
}

const std::vector<int>& ButtonIds()
{
    // Ids 24 to 30 and 43 to 49 are absent, so an id must not be used as an index into this list.
    static const std::vector<int> ids = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                         19, 20, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 50};
    return ids;
}

namespace {
RECT At(int x, int y, int w, int h)
{
    return RECT{x, y, x + w, y + h};
}

// Rows of the normal layout: (y, left button, right button).
struct Row {
    int y, left, right;
};
// Rows are 55 pixels apart, the button height; a step of 63, as from 82 to 145, leaves an 8-pixel
// gap between groups.
constexpr Row kRows[] = {{27, 4, 5},    {82, 6, 7},    {145, 8, 9},   {200, 10, 11}, {263, 12, 13},
                         {318, 14, 15}, {373, 16, 17}, {428, 18, 19}, {491, 20, 21}, {546, 22, 23}};
} // namespace

std::vector<ButtonPlace> LayoutButtons(int mode, bool slideShow, int windowWidth)
{
    std::vector<ButtonPlace> out;
    for (int id : ButtonIds())
        out.push_back(ButtonPlace{id, false, RECT{}, false});
    auto place = [&](int id, RECT r) {
        for (ButtonPlace& b : out)
            if (b.id == id) {
                b.moved = true;
                b.rect = r;
            }
    };
    // Both button sets are placed whatever the slide-show flag says, and they overlap: 4 and 31
    // share the spot (6, 27). The visibility pass below must therefore show only one set.
    if (mode == Expanded) {
        place(1, At(6, 4, 20, 15));
        place(3, At(70, 4, 19, 15));
        for (const Row& row : kRows) {
            place(row.left, At(6, row.y, 40, 55));
            place(row.right, At(46, row.y, 40, 55));
        }
        for (int k = 0; k <= 11; ++k)
            place(31 + k, At(6, 27 + 55 * k, 40, 55));
        // This button serves both expanded layouts. In the 50-pixel strip its left edge is 50 - 24
        // = 26.
        place(2, slideShow ? At(windowWidth - 24, 4, 20, 15) : At(48, 4, 20, 15));
    } else if (mode == Collapsed) {
        place(50, At(0, 0, 32, 32));
    }
    for (ButtonPlace& b : out) {
        if (b.id == 2)
            b.visible = mode == Expanded;
        else if (b.id == 1 || (b.id >= 3 && b.id <= 23))
            b.visible = mode == Expanded && !slideShow;
        else if (b.id >= 31 && b.id <= 42)
            b.visible = mode == Expanded && slideShow;
        else if (b.id == 50)
            b.visible = mode == Collapsed;
    }
    return out;
}

ButtonPictures PicturesOf(int id, const MainDlgSkin& m, const SecDlgSkin& s)
{
    // The same picture can have a different position per button: Zoom is second for 6 but first
    // for 40.
    switch (id) {
    case 1:
        return {m.Menu, {}, {}};
    case 2:
        return {m.Min, {}, {}};
    case 3:
        return {m.Close, {}, {}};
    case 4:
    case 39:
        return {m.Record, m.RecPause, m.RecKeepup};
    case 5:
        return {m.Web, m.RecStop, {}};
    case 6:
        return {m.VideoEdit, m.Zoom, m.Recover};
    case 7:
        return {m.ImageDevice, {}, {}};
    case 8:
        return {m.UnDo, {}, {}};
    case 9:
        return {m.ReDo, {}, {}};
    case 10:
    case 31:
        return {m.Pre, {}, {}};
    case 11:
    case 32:
        return {m.Next, {}, {}};
    case 12:
    case 33:
        return {m.Pen, {}, {}};
    case 13:
    case 36:
        return {m.Erase, {}, {}};
    case 14:
        return {m.Graph, {}, {}};
    case 15:
        return {m.TeachTool, {}, {}};
    case 16:
        return {m.Material, {}, {}};
    case 17:
        return {m.Inset, {}, {}};
    case 18:
        return {m.Text, {}, {}};
    case 19:
        return {m.BgSet, {}, {}};
    case 20:
        return {m.Move, {}, {}};
    case 21:
        return {m.Tool, {}, {}};
    case 22:
    case 37:
        return {m.WhiteBoard, {}, {}};
    case 23:
        return {m.Desk, m.Back, m.Ppt};
    case 34:
        return {m.Color, {}, {}};
    case 35:
        return {m.Mouse, {}, {}};
    case 38:
        return {s.Camera_Camera, {}, {}};
    case 40:
        return {m.Zoom, m.Recover, {}};
    case 41:
        return {m.RecStop, {}, {}};
    case 42:
        return {m.Out, {}, {}};
    case 50:
        return {m.Show, {}, {}};
    default:
        return {};
    }
}

} // namespace toolbar
