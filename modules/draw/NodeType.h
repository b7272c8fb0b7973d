#pragma once

// Style and node-type numbers; the program's tool panels use the same values.
namespace tav_board {
enum NodeType : int {
    kSelect = 0,
    kPencil = 1,
    kBrush = 2,
    kFlour = 3,
    kDash = 4,
    kPointEraser = 5,
    kAreaEraser = 6,
    kWipe = 7,
    kLine = 8,
    kDashLine = 9,
    kEllipse = 10,
    kCircle = 11,
    kRect = 12,
    kPolygon = 13,
    kArrow = 14,
    kCylinder = 15,
    kCube = 16,
    kRuler = 17,
    kProtractor = 18,
    kTriangular30 = 19,
    kTriangular45 = 20,
    kCompasses = 21,
    kText = 22,
    kPicture = 23,
    kPan = 24,
    kChoose = 25,
    kBackground = 26,
};

// What a node's HitTest answers to the select tool.
enum HitResult : int {
    kHitOnAreaEraser = -1, // an area eraser covers the point: the search ends
    kHitNone = 0,
    kHitMove = 1,
    kHitTransform = 2,
    kHitClose = 3, // the node is deleted
    kHitEdit = 4,
    kHitArc = 10,
};

// The page commands of the module's BoardFunc export.
enum BoardFunc : int {
    kUndo = 0,
    kRedo = 1,
    kPreviousPage = 2,
    kNextPage = 3,
    kClearPage = 4,
    kAppendPage = 5,
};
} // namespace tav_board

using namespace tav_board;

// The board's last page operation (BoardCore::lastOp).
enum LastOperation {
    kLastOpDeleted = 3,
    kLastOpPanned = 6,
    kLastOpAppended = 999,
    kLastOpNone = 1000,
};
