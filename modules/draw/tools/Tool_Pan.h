#pragma once
#include <QPoint>

#include "BoardTool.h"

// The pan tool: the whole page follows the pointer; the end of a pan that
// moved is one page record.
class Tool_Pan : public BoardTool {
public:
    Repaint Press(BoardCore& board, int x, int y) override;
    Repaint Move(BoardCore& board, int x, int y) override;
    Repaint Release(BoardCore& board, int x, int y) override;

private:
    QPoint start_; // where the pan was pressed
    QPoint last_;  // where the page was last moved to
};
