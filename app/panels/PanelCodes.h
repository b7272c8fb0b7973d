#pragma once

// wParam of WM_TOOL_PANEL: which panel (or value) the choice comes from.
// lParam is the item of the panel's list below, or the value.
namespace panel_code {
enum Code : int {
    Menu = 0,
    Edit = 1, // item: ModuleFacade::EditTool
    TeachTool = 2,
    Tool = 3,
    Pen = 4,
    Shape = 5,
    Eraser = 6,
    Web = 7,
    Move = 8,
    Camera = 9,
    PenColor = 11,   // COLORREF
    PenWidth = 12,   // width
    BoardColor = 13, // COLORREF
    BoardImage = 14, // address of a QString valid during the send
    Material = 15,   // address of a QString valid during the send
    ShowPen = 16,
    ShowPenColor = 17,    // COLORREF
    ShowColorButton = 18, // any value
};
} // namespace panel_code

// The items of each panel's list, in the order of its entries.
namespace panel_item {
enum Menu : int { Settings, Help, FeedBack, MenuCount };
enum TeachTool : int { Ruler, Protractor, SetSquare30, SetSquare45, Compasses, TeachToolCount };
enum Tool : int { RegionShot, FullScreenShot, Timer, Calculator, SpotLight, Curtains, ToolCount };
enum Pen : int { Pencil, Highlighter, DashPen, Brush, PenCount };
enum Shape : int { Line, DashLine, Ellipse, Rect, Polygon, Arrow, Cylinder, Cube, ShapeCount };
enum Eraser : int { PointEraser, AreaEraser, EraseAll, EraserCount };
enum Web : int { Login, Logout, UploadVideo, MyVideos, WebCount };
enum Move : int { SelectMove, Pan, SelectArea, MoveCount };
enum Camera : int { OpenCamera, DocCamera, CameraCount };
// The slide-show pen and eraser panels share one code.
enum ShowPen : int { ShowPencil, ShowHighlighter, ShowEraser, ShowEraseInk, ShowPenCount };
} // namespace panel_item
