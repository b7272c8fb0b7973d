#pragma once
#include "BoardTool.h"

// The select tool: a press hit-tests the page from the newest node down and
// grabs, deletes or stops at what it finds.
class Tool_Select : public BoardTool {
public:
    Repaint Press(BoardCore& board, int x, int y) override;
};
