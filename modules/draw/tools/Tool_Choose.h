#pragma once
#include "Tool_Node.h"

class Node_Choose;

// The area selection: the release cuts the selected area into an area
// eraser and a picture laid over it as one page step, and the board returns
// to the select style. The selection stays current, its frame drawn, until
// the next press.
class Tool_Choose : public Tool_Node {
public:
    Repaint Release(BoardCore& board, int x, int y) override;

protected:
    std::unique_ptr<NodeBase> Make(BoardCore& board) override;

private:
    Node_Choose* choose_ = nullptr; // the selection this tool made last
};
