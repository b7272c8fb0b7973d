/*
 * Makes a selection node at the press and, at the release, cuts its area out of the page picture
 * into new page nodes. The pointer kept by Make ties the two together: the cut runs only if the
 * board still owns and follows that very node.
 */
#include "Tool_Choose.h"

#include "BoardCore.h"
#include "NodeFactory.h"
#include "NodeType.h"
#include "Node_Choose.h"
#include "PictureLoader.h"

std::unique_ptr<NodeBase> Tool_Choose::Make(BoardCore& board)
{
    auto node = std::make_unique<Node_Choose>();
    const PenSettings& pen = board.Pen();
    SetUpNode(*node, pen.color, QString(), board.Style(), pen.width, board.NodeContext());
    choose_ = node.get();
    board.Adopt(*node);
    return node;
}

Repaint Tool_Choose::Release(BoardCore& board, int x, int y)
{
    BoardPage* page = board.CurPage();
    // choose_ is not reset when its node goes away, so it is only compared here and used once it
    // matches the current node.
    if (!page || !board.OwnsCurrent() || board.Current() != choose_)
        return Tool_Node::Release(board, x, y);
    Node_Choose* choose = choose_;
    choose->MouseEnd(x, y);
    board.EndCapture();
    // The page picture holds the background and the page's nodes, not the
    // selection's frame.
    const QImage* picture = board.Host().PagePicture();
    QString error;
    std::vector<std::unique_ptr<NodeBase>> made;
    if (picture)
        made = choose->CutToPicture(*picture, &error, board.NodeContext());
    if (made.empty()) {
        if (!error.isEmpty())
            ShowPictureRefusal(error);
        return Repaint::Of(Repaint::All);
    }
    // The cut picture, laid last, is the selection.
    board.Select(made.back().get());
    // Selecting comes first because these moves leave the pointers in `made` null; the nodes
    // themselves stay at the same address.
    for (auto& n : made)
        page->nodes.push_back(std::move(n));
    const int count = static_cast<int>(page->nodes.size());
    // Relies on the cut giving two nodes: with 6 nodes on the page afterwards, the record names
    // places 4 and 5.
    page->PushPageOp(kPageAppend, {count - 2, count - 1}, {count - 2, count - 1});
    board.SetType(kSelect);
    return Repaint::Of(Repaint::All);
}
