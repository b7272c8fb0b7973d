#include "Tool_Node.h"

#include "BoardCore.h"
#include "LogWriter.h"
#include "NodeType.h"
#include "PictureLoader.h"
#include "BoardGlobals.h"

Repaint Tool_Node::MakeCurrent(BoardCore& board)
{
    if (board.Capturing())
        return {};
    std::unique_ptr<NodeBase> node = board.MakeNode(board.Style());
    if (!node)
        return {};
    // A picture selection gives way to the new node.
    const bool repaint = SelectedNode && SelectedNode->GetType() == kPicture;
    board.text.clear();
    board.ClearRedo();
    board.Follow(std::move(node), false);
    return repaint ? Repaint::Of(Repaint::All) : Repaint{};
}

Repaint Tool_Node::Press(BoardCore& board, int x, int y)
{
    Repaint r = MakeCurrent(board);
    if (!board.FollowsNewNode())
        return r;
    board.pressIndex = static_cast<int>(board.CurPage()->nodes.size());
    board.Current()->MouseStart(x, y);
    board.BeginCapture();
    return r;
}

Repaint Tool_Polygon::Press(BoardCore& board, int x, int y)
{
    Repaint r = MakeCurrent(board);
    if (!board.FollowsNewNode())
        return r;
    board.pressIndex = static_cast<int>(board.CurPage()->nodes.size());
    if (board.Current()->MouseStart(x, y) == -1) {
        // The press closed the polygon.
        r |= board.AppendCurrent();
        return r;
    }
    board.BeginCapture();
    return r;
}

bool Tool_Pencil::DblClick(BoardCore& board, int x, int y)
{
    NodeBase* cur = board.Current();
    if (cur && cur->GetType() == kText)
        return BoardTool::DblClick(board, x, y);
    WriteLog("======================== OnLButtonDblClk");
    board.OnLButtonDown(x, y);
    return true;
}

Repaint Tool_Picture::Press(BoardCore& board, int x, int y)
{
    const QString path = board.GetString();
    Repaint r = MakeCurrent(board);
    if (!board.FollowsNewNode())
        return r;
    const QSize s = board.Current()->GetDisplaySize();
    if (s.width() > 0 && s.height() > 0)
        return r |= board.PlacePicture(x, y, s.width(), s.height());
    // The file went away or changed since it was chosen: say so and stop
    // placing it.
    board.DropCurrent();
    ShowPictureRefusal(PictureLoader::Load(path, BoardScreenSize()).error);
    board.SetType(kSelect);
    return r;
}
