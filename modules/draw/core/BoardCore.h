#pragma once
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <memory>

#include "BoardPage.h"
#include "BoardRepaint.h"
#include "BoardTool.h"
#include "NodeBase.h"
#include "NodeType.h"

// What the board's logic asks of its window.
class BoardHost {
public:
    virtual ~BoardHost() = default;
    virtual void Capture() {}
    virtual void ReleaseCapture() {}
    // Something on the board changed and needs repainting.
    virtual void Invalidate(const Repaint& r) {}
    virtual bool IsBoardVisible() const { return false; }
    virtual void StyleChanged(int style) {}
    // The page picture (background and the page's nodes, without the current
    // node), brought up to date; null when there is none.
    virtual const QImage* PagePicture() { return nullptr; }
};

// What new nodes are made with: the style, the pen's width and colour, and
// the path of a picture waiting to be placed (only a picture node takes it).
struct PenSettings {
    int style = kPencil;
    int width = 0;
    COLORREF color = 0;
    QString picture;
};

// The board's state and input handling without a window: the pen settings,
// the two page lists, the node being drawn, and the tools that turn each
// style's gestures into nodes, page records and repaints. Every change tells
// the host what it needs repainted and returns the same.
class BoardCore {
public:
    static constexpr int kStyles = 27; // style numbers 0 to 26

    BoardCore();
    ~BoardCore();
    BoardCore(const BoardCore&) = delete;
    BoardCore& operator=(const BoardCore&) = delete;

    void SetHost(BoardHost* host) { host_ = host ? host : &noHost_; }
    BoardHost& Host() const { return *host_; }
    // Replaces the tool of a style (0 to 26); null leaves the style inert.
    void SetTool(int style, std::unique_ptr<BoardTool> tool);
    BoardTool* Tool(int style) const;
    // The caller's pen strength, read by new strokes.
    void SetStrengthSource(const int* strength) { strength_ = strength; }

    // Mouse input in board pixels.
    Repaint OnLButtonDown(int x, int y);
    Repaint OnMouseMove(int x, int y);
    Repaint OnLButtonUp(int x, int y);
    Repaint OnLButtonDblClk(int x, int y);

    // Page commands of the module's BoardFunc export; other codes do nothing.
    Repaint BoardFunc(int code);
    Repaint SelectPageList(int state);
    void InsertPicture(const QString& path, bool deferred);
    // The picture a paste places (the module's SetCopyImg export).
    void SetCopyImage(QString path);
    void PasteCopyImage(int px, int py);
    // Drops the selection and the current node (show, toolbar click).
    void DropSelection();
    // Commits the text being edited; a changed re-edit is a page step.
    Repaint CommitText();
    // The text settings bar's choices, for the text being edited.
    void TextFontChanged(const LOGFONTW& font);
    void TextColorChanged(COLORREF color);
    // Frees every page of both lists.
    void FreeAll();

    // The pen settings; a style change ends an unfinished polygon.
    void SetType(int style);
    void SetWidth(int width) { pen_.width = width; }
    void SetColor(COLORREF color) { pen_.color = color; }
    const PenSettings& Pen() const { return pen_; }
    // Forgets the pending picture once a node other than a picture is made.
    void ClearPicture() { pen_.picture.clear(); }
    int Style() const { return pen_.style; }

    // Undo or redo on the current page while the board is visible.
    void Undo();
    void Redo();
    void ClearRedo();
    // Moves every node of the current page.
    void Offset(int dx, int dy, bool update);

    BoardPage* CurPage() const;
    PageList& List(int state) { return state == 0 ? lists_[0] : lists_[1]; }
    int BoardState() const { return boardState_; }
    // The node being drawn or dragged, or a finished node its page owns that
    // the board still follows (a text, for its double click); null if none.
    NodeBase* Current() const { return drawn_ ? drawn_.get() : placed_; }
    bool Capturing() const { return capturing_; }
    // The node shown as selected, of this board's pages or followed; null
    // if none.
    NodeBase* Selected() const { return selection_.Node(); }
    // Makes a node (null: none) the selection; the node reports to this
    // board's selection from now on.
    void Select(NodeBase* node);
    // Has a node report to this board's selection without selecting it.
    void Adopt(NodeBase& node) { node.Join(&selection_); }

    // For the tools.
    void BeginCapture();
    void EndCapture();
    // What nodes made on this board read: the screen it covers.
    DrawContext NodeContext() const;
    // A node of the style with the board's settings; null without a class.
    std::unique_ptr<NodeBase> MakeNode(int style) const;
    // Follows a node the board now owns (new, or taken out of its page).
    void Follow(std::unique_ptr<NodeBase> node);
    // True when the board owns the current node: it is not in a page.
    bool OwnsCurrent() const { return drawn_ != nullptr; }
    // Finishes the current new node at (x, y) and appends it to the page,
    // recorded as taking the place `slot`.
    Repaint FinishCurrent(int x, int y, int slot);
    // Finishes the current node, taken out of the page at `slot` with
    // `depth` undo records, at (x, y): it goes back to its place when it did
    // not change, else to the top of the page as one record.
    Repaint FinishGrabbed(int x, int y, int slot, size_t depth);
    // Appends a node the last finished one drew (the compasses' arc) to the
    // page, inside the last record when `joinLast`.
    Repaint AppendDrawn(std::unique_ptr<NodeBase> node, bool joinLast);
    // Appends the current node, finished at its press, to the page.
    Repaint AppendCurrent(int slot);
    // Places the current picture node centred on (cx, cy) at size (w, h);
    // the board returns to the select style.
    Repaint PlacePicture(int cx, int cy, int w, int h);
    // Ends the gesture without a node to finish (a tap that makes none).
    void EndGestureEmpty();
    // Forgets the current node (deleted unless the page owns it).
    void DropCurrent();

private:
    BoardTool* CurrentTool() const { return Tool(Style()); }
    // The tool that took the press of the gesture in progress.
    BoardTool* GestureTool() const { return Tool(gestureStyle_); }
    // Hands the change to the host and returns it.
    Repaint Emit(const Repaint& r);
    // The common end of FinishCurrent and FinishGrabbed.
    Repaint Finish(int x, int y, int slot, const size_t* grabDepth);
    // Ends a gesture in progress as a release at the last point; a node
    // that cannot be finished (an open polygon) is dropped.
    Repaint EndGesture();
    // Ends any gesture and forgets the current node.
    Repaint CancelCurrent();
    // Frees the pictures of pages that are not on screen.
    void ParkHidden();
    // Undo or redo on the current page while the board is visible.
    Repaint PageStep(bool redo);

    BoardHost noHost_;
    BoardHost* host_ = &noHost_;
    std::array<std::unique_ptr<BoardTool>, kStyles> tools_;
    PenSettings pen_;
    const int* strength_ = nullptr;
    Selection selection_; // outlives the nodes, which report to it
    PageList lists_[2];
    int boardState_ = 1;
    std::unique_ptr<NodeBase> drawn_; // the current node while the board owns it
    NodeBase* placed_ = nullptr;      // the current node once its page owns it
    bool capturing_ = false;
    int gestureStyle_ = -1;
    QPoint lastPoint_;
};
