#pragma once

// The toolbar's button ids, the codes of WM_TOOL_PANEL and its tool panels.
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

// wParam of WM_TOOL_PANEL: which panel (or value) the choice comes from.
namespace panel_code {
enum Code : int {
    Menu = 0,
    Edit = 1,
    TeachTool = 2,
    Tool = 3,
    Pen = 4,
    Shape = 5,
    Eraser = 6,
    Web = 7,
    Move = 8,
    Camera = 9,
    PenColor = 11,
    PenWidth = 12,
    BoardColor = 13,
    BoardImage = 14,
    Material = 15,
    ShowPen = 16,
    ShowPenColor = 17,
    ShowColorButton = 18,
};
} // namespace panel_code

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
