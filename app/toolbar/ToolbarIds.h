#pragma once
#include "PanelCodes.h"

// The toolbar's button ids and its tool panels; the codes of WM_TOOL_PANEL
// are the panels' own.
namespace button {
enum Id : int {
    Menu = 1,
    Minimize = 2,
    Exit = 3,
    Record = 4,
    WebOrStop = 5,
    EditOrZoom = 6,
    Camera = 7,
    Undo = 8,
    Redo = 9,
    PreviousPage = 10,
    NextPage = 11,
    Pen = 12,
    Eraser = 13,
    Shape = 14,
    TeachTool = 15,
    Material = 16,
    Insert = 17,
    Text = 18,
    Background = 19,
    Move = 20,
    Tool = 21,
    WhiteBoard = 22,
    Desk = 23,
    ShowPrevious = 31,
    ShowNext = 32,
    ShowPen = 33,
    ShowColor = 34,
    ShowPointer = 35,
    ShowEraser = 36,
    ShowWhiteBoard = 37,
    ShowCamera = 38,
    ShowRecord = 39,
    ShowZoom = 40,
    ShowStop = 41,
    ShowEnd = 42,
    Expand = 50,
};
} // namespace button

// The tool panels in the order they are created and hidden.
enum class Panel {
    Menu,
    Edit,
    Teachtool,
    Tool,
    Pen,
    Graph,
    Eraser,
    Web,
    Move,
    Material,
    Background,
    Camera,
    PPTPen,
    PPTEraser,
    PPTColor,
};
constexpr int kPanelCount = 15;
