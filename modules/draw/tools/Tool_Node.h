#pragma once
#include <QPoint>

#include <memory>

#include "BoardTool.h"

class NodeBase;

// Styles drawn by dragging a new node: a press makes the style's node with
// the board's settings and starts it; the release appends it to the page,
// recorded as taking the place it was pressed at. A tool made with
// `thenSelect` returns the board to the select style once its node is on
// the page (text).
class Tool_Node : public BoardTool {
public:
    explicit Tool_Node(bool thenSelect = false) : thenSelect_(thenSelect) {}

    Repaint Press(BoardCore& board, int x, int y) override;
    Repaint Release(BoardCore& board, int x, int y) override;

protected:
    // Makes the node at a press when none is followed; the repaint a
    // replaced picture selection needs.
    Repaint MakeCurrent(BoardCore& board);
    // The node a press makes; by default the style's node with the board's
    // settings.
    virtual std::unique_ptr<NodeBase> Make(BoardCore& board);

    int pressIndex_ = 0; // the page's size at the press
    QPoint pressPoint_;

private:
    bool thenSelect_;
};

// The measuring tools: a drag lays the tool on the page, a tap (released
// where it was pressed) makes none; either way the board returns to the
// select style.
class Tool_Teach : public Tool_Node {
public:
    Tool_Teach() : Tool_Node(true) {}
    Repaint Release(BoardCore& board, int x, int y) override;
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

// A picture is placed at its own size, centred on the press. It also keeps
// the picture a paste places.
class Tool_Picture : public Tool_Node {
public:
    Repaint Press(BoardCore& board, int x, int y) override;

    QString copyImagePath;
};
