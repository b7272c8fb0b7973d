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

// The board's state and input handling without a window: drawing settings
// (the NodeBase part: type is the style, width and colour go to new nodes,
// text a pending picture path), the two page lists, the node being drawn,
// and the tools that turn each style's gestures into nodes, page records
// and repaints. Every change tells the host what it needs repainted and
// returns the same.
class BoardCore : public NodeBase {
public:
    static constexpr int kStyles = 27; // style numbers 0 to 26

    BoardCore();
    ~BoardCore() override;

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

    // NodeBase operations the board replaces.
    void SetType(int style) override;
    void Undo() override;
    void Redo() override;
    void ClearRedo() override;
    void Offset(int dx, int dy, bool update) override;
    void Discard() override { FreeAll(); }

    int Style() const { return type; }
    BoardPage* CurPage() const;
    PageList& List(int state) { return state == 0 ? lists_[0] : lists_[1]; }
    int BoardState() const { return boardState_; }
    NodeBase* Current() const { return cur_; }
    bool Capturing() const { return capturing_; }

    // For the tools.
    void BeginCapture();
    void EndCapture();
    // A node of the style with the board's settings; null without a class.
    std::unique_ptr<NodeBase> MakeNode(int style) const;
    // Follows a node the board now owns; grabbed when it left the page.
    void Follow(std::unique_ptr<NodeBase> node, bool grabbed);
    // True when the current node is followed and not yet in the page.
    bool FollowsNewNode() const { return cur_ && !curInPage_; }
    // Takes the node at `index` out of the page and follows its drag.
    void Grab(int index, int x, int y);
    // Finishes the current node at (x, y) and appends it to the page.
    Repaint FinishCurrent(int x, int y);
    // Appends the current node, finished at its press, to the page.
    Repaint AppendCurrent();
    // Places the current picture node centred on (cx, cy) at size (w, h).
    Repaint PlacePicture(int cx, int cy, int w, int h);
    // Forgets the current node (deleted unless the page owns it).
    void DropCurrent();

    int lastOp = kLastOpNone;
    int pressIndex = 0;
    QString copyImagePath;
    QPoint panStart;
    QPoint panLast;

private:
    BoardTool* CurrentTool() const { return Tool(Style()); }
    // Hands the change to the host and returns it.
    Repaint Emit(const Repaint& r);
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
    const int* strength_ = nullptr;
    PageList lists_[2];
    int boardState_ = 1;
    NodeBase* cur_ = nullptr;
    std::unique_ptr<NodeBase> curOwned_; // cur_ while the board owns it
    bool curInPage_ = false;             // cur_ is owned by its page
    bool curGrabbed_ = false;            // cur_ was taken out of the page at the press
    size_t pressDepth_ = 0;              // cur_'s undo depth at the press
    bool capturing_ = false;
    QPoint lastPoint_;
};
