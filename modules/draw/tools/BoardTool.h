#pragma once
#include "BoardRepaint.h"

class BoardCore;

// What the board does with the gestures of one style. The board keeps one
// tool per style number (ToolFactory.h) and hands the press to the tool of
// the current style, and the moves and the release of that gesture to the
// same tool; each answers what it needs repainted. A tool keeps what its
// gesture needs between press and release.
class BoardTool {
public:
    virtual ~BoardTool() = default;

    // A press on the current page; the board has done its common part.
    virtual Repaint Press(BoardCore& board, int x, int y) = 0;
    // While the board follows a press. By default the current node follows.
    virtual Repaint Move(BoardCore& board, int x, int y);
    // The end of a followed press. By default the gesture ends with nothing
    // to finish.
    virtual Repaint Release(BoardCore& board, int x, int y);
    // True when the double click was handled as a press. By default a text
    // node being edited gets it.
    virtual bool DblClick(BoardCore& board, int x, int y);
    // The node stays current from one press to the next (polygon).
    virtual bool KeepsNodeBetweenPresses() const { return false; }
};
