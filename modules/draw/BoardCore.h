#pragma once
#include <QPoint>
#include <QString>

#include "BoardPage.h"
#include "NodeBase.h"

// What the board's logic asks of its window.
class BoardHost {
public:
    virtual ~BoardHost() = default;
    virtual void Capture() {}
    virtual void ReleaseCapture() {}
    // A repaint: with erase the page picture is rebuilt first.
    virtual void Invalidate(bool erase) {}
    virtual bool IsBoardVisible() const { return false; }
    virtual void StyleChanged(int style) {}
};

// The board's state and input handling without a window: drawing settings
// (the NodeBase part: type is the style, width and colour go to new nodes,
// text a pending picture path), the two page lists, the node being drawn,
// and the press, move and release handling that turns input into nodes,
// page records and repaints.
class BoardCore : public NodeBase {
public:
    BoardCore();
    ~BoardCore() override;

    void SetHost(BoardHost* host) { host_ = host ? host : &noHost_; }

    // Mouse input in board pixels.
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);

    // Page commands of the module's BoardFunc export; other codes do nothing.
    void BoardFunc(int code);
    void SelectPageList(int state);
    void InsertPicture(const QString& path, bool deferred);
    void PasteCopyImage(int px, int py);
    // Drops the selection and the current node (show, toolbar click).
    void DropSelection();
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

    int lastOp = 1000;
    int pressIndex = 0;
    QString copyImagePath;
    QPoint panStart;
    QPoint panLast;

private:
    void FinishRelease(int x, int y);
    // Ends a gesture in progress as a release at the last point; a node
    // that cannot be finished (an open polygon) is dropped.
    void EndGesture();
    // Ends any gesture and forgets the current node.
    void DropCurrent();
    void SetCurrent(NodeBase* node, bool inPage);
    // Places a new picture node centred on (cx, cy) at size (w, h).
    void PlacePicture(int cx, int cy, int w, int h);

    BoardHost noHost_;
    BoardHost* host_ = &noHost_;
    PageList lists_[2];
    int boardState_ = 1;
    NodeBase* cur_ = nullptr;
    bool curInPage_ = false;  // cur_ is owned by its page
    bool curGrabbed_ = false; // cur_ was taken out of the page at the press
    size_t pressDepth_ = 0;   // cur_'s undo depth at the press
    bool capturing_ = false;
    QPoint lastPoint_;
};
