#include "Tool_Choose.h"

#include "BoardCore.h"
#include "Node_Choose.h"
#include "NodeType.h"
#include "PictureLoader.h"

Repaint Tool_Choose::Release(BoardCore& board, int x, int y)
{
    auto* choose = dynamic_cast<Node_Choose*>(board.Current());
    BoardPage* page = board.CurPage();
    if (!choose || !page || !board.FollowsNewNode())
        return Tool_Node::Release(board, x, y);
    choose->MouseEnd(x, y);
    board.EndCapture();
    // The page picture holds the background and the page's nodes, not the
    // selection's frame.
    const QImage* picture = board.Host().PagePicture();
    QString error;
    std::vector<std::unique_ptr<NodeBase>> made;
    if (picture)
        made = choose->CutToPicture(*picture, &error);
    if (made.empty()) {
        if (!error.isEmpty())
            ShowPictureRefusal(error);
        return Repaint::Of(Repaint::All);
    }
    for (auto& n : made)
        page->nodes.push_back(std::move(n));
    const int count = static_cast<int>(page->nodes.size());
    page->PushPageOp(kPageAppend, {count - 2, count - 1}, {count - 2, count - 1});
    board.lastOp = kLastOpNone;
    board.SetType(kSelect);
    return Repaint::Of(Repaint::All);
}
