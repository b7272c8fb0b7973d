#pragma once
#include <cstddef>

#include "BoardTool.h"

// The select tool: a press hit-tests the page from the newest node down and
// grabs, deletes or stops at what it finds. A grabbed node leaves the page
// while it is dragged; its release puts it back in its place when it did
// not change, else on top as one page record, together with any node it
// drew (the compasses' arc).
class Tool_Select : public BoardTool {
public:
    Repaint Press(BoardCore& board, int x, int y) override;
    Repaint Release(BoardCore& board, int x, int y) override;

private:
    int grabIndex_ = 0;         // where the grabbed node was in the page
    std::size_t grabDepth_ = 0; // its undo records at the press
};
