#pragma once

// Style and node-type numbers; the program's tool panels use the same values.
enum NodeType {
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
enum HitResult {
    kHitBlocked = -1, // an area eraser covers the point: the search ends
    kHitNone = 0,
    kHitMove = 1,
    kHitResize = 2,
    kHitDelete = 3,
    kHitRotate = 4,
    kHitHandle = 10,
};

// The page commands of the module's BoardFunc export.
enum BoardFunction {
    kBoardUndo = 0,
    kBoardRedo = 1,
    kBoardPreviousPage = 2,
    kBoardNextPage = 3,
    kBoardClearPage = 4,
    kBoardAppendPage = 5,
};

// The board's last page operation (BoardCore::lastOp).
enum LastOperation {
    kLastOpDeleted = 3,
    kLastOpPanned = 6,
    kLastOpAppended = 999,
    kLastOpNone = 1000,
};
