#pragma once
#include "BoardTool.h"

// Styles drawn by dragging a new node: a press makes the style's node with
// the board's settings and starts it; the release appends it to the page.
class Tool_Node : public BoardTool {
public:
    Repaint Press(BoardCore& board, int x, int y) override;

protected:
    // Makes the node at a press when none is followed; the repaint a
    // replaced picture selection needs.
    Repaint MakeCurrent(BoardCore& board);
};

// The polygon: one node over several presses, closed by its node.
class Tool_Polygon : public Tool_Node {
public:
    Repaint Press(BoardCore& board, int x, int y) override;
    bool KeepsNodeBetweenPresses() const override { return true; }
};

// The pencil: a double click starts a stroke.
class Tool_Pencil : public Tool_Node {
public:
    bool DblClick(BoardCore& board, int x, int y) override;
};

// A picture is placed at its own size, centred on the press.
class Tool_Picture : public Tool_Node {
public:
    Repaint Press(BoardCore& board, int x, int y) override;
};
