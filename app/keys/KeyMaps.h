#pragma once
#include "WinTypes.h"

// The six key maps of the pen and tablet keys: key code -> key action with
// its colour and width. Exactly one map is in force for a run.
namespace device_keys {

enum class KeyAction {
    Nothing,
    Box, // "<code> 没有响应"
    Undo,
    Record,
    Stop,
    WebOrStop,
    Whiteboard,
    Text,
    Insert,
    Material,
    Line,
    DashLine,
    Ellipse,
    Rect,
    Polygon,
    Arrow,
    Cylinder,
    Cube,
    Ruler,
    SetSquare45,
    Pan,
    DocCamera,
    RegionShot,
    WidthUp,
    WidthDown,
    PenPanel,
    PenColor,    // color, width
    Highlighter, // width
    Eraser,
    Clear,
    PrevPage,
    NextPage,
    Desk,
    Toolbar,
    Custom, // custom key 1 to 4 (arg)
};

// Stand-ins in an entry for the pen panel's own values.
constexpr int kWidthP1 = -1;              // width of the pencil kind
constexpr int kWidthP2 = -2;              // width of the highlighter kind
constexpr COLORREF kColorC1 = 0xFF000000; // colour of the pencil kind

struct KeyEntry {
    KeyAction action = KeyAction::Nothing;
    COLORREF color = 0;
    int arg = 0; // width, or the custom key's number
    bool operator==(const KeyEntry&) const = default;
};

constexpr int kKeyMapCount = 6;
constexpr int kDefaultKeyMap = 6;

// What the code does under key map 1 to 6 (another map number: map 6).
KeyEntry LookUpKey(int map, int code);

} // namespace device_keys
