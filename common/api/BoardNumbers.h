#pragma once

// Numbers that cross the drawing board's exports. They pass through int
// parameters, so the enums are plain.
namespace tav_board {

// tavDraw_SetPenStyle: the drawing style, which is also the type of the node
// a press makes. A style outside 0 to 26 is stored but makes no node.
enum NodeType : int {
    kSelect = 0, // a press hit-tests the page; no node
    kPencil = 1,
    kBrush = 2, // width follows the speed
    kFlour = 3, // highlighter
    kDash = 4,  // dashed freehand stroke
    kPointEraser = 5,
    kAreaEraser = 6,
    kWipe = 7, // invisible marker: the page is drawn from the newest one on
    kLine = 8,
    kDashLine = 9,
    kEllipse = 10,
    kCircle = 11, // arc, made by the compasses
    kRect = 12,
    kPolygon = 13, // by clicks
    kArrow = 14,
    kCylinder = 15,
    kCube = 16,
    kRuler = 17,
    kProtractor = 18,
    kTriangular30 = 19, // 30/60 set square
    kTriangular45 = 20, // 45 set square
    kCompasses = 21,
    kText = 22,
    kPicture = 23, // picture from a file
    kPan = 24,     // the drag moves the whole page; no node
    kChoose = 25,  // area selection cut into a picture
    kBackground = 26,
};

// tavDraw_BoardFunc: page commands. Any other code does nothing.
enum BoardFunc : int {
    kUndo = 0, // only while the board is shown
    kRedo = 1, // only while the board is shown
    kPreviousPage = 2,
    kNextPage = 3,
    kClearPage = 4,
    kAppendPage = 5, // appends a page to the current list and shows it
};

// WM_BOARD_CLICKED's wParam: the board sends it at every left-button press.
enum BoardClick : int {
    kLeftPress = 0,
};

// tavDraw_SetBoardState: the page list the board shows.
enum BoardList : int {
    kWhiteboard = 0,
    kScreenNotes = 1, // any value but 0: notes over a picture of the desktop
};

// What a node's hit test answers to the select tool.
enum HitResult : int {
    kHitOnAreaEraser = -1, // the point lies on an area eraser: the search ends
    kHitNone = 0,
    kHitMove = 1,      // grabbed to move
    kHitTransform = 2, // grabbed by a handle to turn or stretch
    kHitClose = 3,     // the close icon: the node is deleted
    kHitEdit = 4,      // a text pressed again after editing: it stays
    kHitArc = 10,      // the compasses' arc grip: an arc is drawn
};

} // namespace tav_board
