/*
 * Carries a new node from press to page. A press makes the node, lets the board follow it, starts
 * it and begins the capture; the release hands it back to the board with the place noted at the
 * press. The measuring, polygon, pencil and picture tools change single steps of this path.
 */
#include "Tool_Node.h"

#include "BoardCore.h"
#include "LogWriter.h"
#include "NodeType.h"
#include "PictureLoader.h"

std::unique_ptr<NodeBase> Tool_Node::Make(BoardCore& board)
{
    return board.MakeNode(board.Style());
}

Repaint Tool_Node::MakeCurrent(BoardCore& board)
{
    // During a capture the followed node is kept, which is why callers test OwnsCurrent()
    // afterwards and not the returned repaint.
    if (board.Capturing())
        return {};
    std::unique_ptr<NodeBase> node = Make(board);
    if (!node)
        return {};
    // A picture selection gives way to the new node.
    const bool repaint = board.Selected() && board.Selected()->GetType() == kPicture;
    board.ClearPicture();
    // A new node ends the chance to redo; it happens only once a node was really made.
    board.ClearRedo();
    board.Follow(std::move(node));
    return repaint ? Repaint::Of(Repaint::All) : Repaint{};
}

Repaint Tool_Node::Press(BoardCore& board, int x, int y)
{
    Repaint r = MakeCurrent(board);
    if (!board.OwnsCurrent())
        return r;
    // The index the node will take: with 3 nodes on the page it is 3.
    pressIndex_ = static_cast<int>(board.CurPage()->nodes.size());
    pressPoint_ = QPoint(x, y);
    board.Current()->MouseStart(x, y);
    board.BeginCapture();
    return r;
}

Repaint Tool_Node::Release(BoardCore& board, int x, int y)
{
    // Read before FinishCurrent, which can change both; afterwards a capture that has ended means
    // the node was finished.
    const bool finishing = board.Capturing() && board.OwnsCurrent();
    Repaint r = board.FinishCurrent(x, y, pressIndex_);
    // Finished (not a polygon that goes on, nor a page gone meanwhile).
    if (thenSelect_ && finishing && !board.Capturing() && board.CurPage())
        board.SetType(kSelect);
    return r;
}

Repaint Tool_Teach::Release(BoardCore& board, int x, int y)
{
    // Only the end points count: a drag from (200, 200) to (260, 200) and back is still a tap,
    // while a release one pixel off lays the tool.
    if (board.Capturing() && board.OwnsCurrent() && QPoint(x, y) == pressPoint_) {
        // A tap makes no tool: nothing to see and nothing to undo.
        board.EndGestureEmpty();
        board.SetType(kSelect);
        return Repaint::Of(Repaint::Current);
    }
    return Tool_Node::Release(board, x, y);
}

Repaint Tool_Polygon::Press(BoardCore& board, int x, int y)
{
    Repaint r = MakeCurrent(board);
    if (!board.OwnsCurrent())
        return r;
    pressIndex_ = static_cast<int>(board.CurPage()->nodes.size());
    pressPoint_ = QPoint(x, y);
    // A closing press goes straight to the page without a capture, so no release is awaited.
    if (board.Current()->MouseStart(x, y) == -1) {
        // The press closed the polygon.
        r |= board.AppendCurrent(pressIndex_);
        return r;
    }
    board.BeginCapture();
    return r;
}

bool Tool_Pencil::DblClick(BoardCore& board, int x, int y)
{
    NodeBase* cur = board.Current();
    // A text being edited keeps its double click. Otherwise it is passed on as a press, since Qt
    // reports the second press of a quick pair as a double click and that stroke would not start.
    if (cur && cur->StaysCurrentInPage())
        return BoardTool::DblClick(board, x, y);
    WriteLog("======================== OnLButtonDblClk");
    board.OnLButtonDown(x, y);
    return true;
}

Repaint Tool_Picture::Press(BoardCore& board, int x, int y)
{
    const QString path = board.Pen().picture;
    Repaint r = MakeCurrent(board);
    if (!board.OwnsCurrent())
        return r;
    const QSize s = board.Current()->GetDisplaySize();
    // An empty size means there is no picture to place.
    if (s.width() > 0 && s.height() > 0)
        return r |= board.PlacePicture(x, y, s.width(), s.height());
    // The file went away or changed since it was chosen: say so and stop
    // placing it.
    board.DropCurrent();
    // Loaded again only to get the reason for the message.
    ShowPictureRefusal(PictureLoader::Load(path, board.NodeContext().screen).error);
    board.SetType(kSelect);
    return r;
}
